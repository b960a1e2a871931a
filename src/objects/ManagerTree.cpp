#include "objects/ManagerTree.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerTree> ManagerTree::ins;

void ManagerTree::Register() { RegisterSingleInstance(this, ins); }
void ManagerTree::Restore() {}
void ManagerTree::RegisterCreeteTree(int, eng::Vec2, eng::SceneObject*) {}
void ManagerTree::RegisterDeleteTree(int, int, eng::SceneObject*) {}

}  // namespace farm
