#include "shop/ManagerShop.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerShop> ManagerShop::ins;

void ManagerShop::Register() { RegisterSingleInstance(this, ins); }
void ManagerShop::Restore() {}
int ManagerShop::CoinItem(int, int) const { return 0; }
int ManagerShop::TimeBuildProduct(int, int) const { return 0; }
std::string ManagerShop::IconItemBuy(int, int) const { return {}; }
std::string ManagerShop::NameProduct(int, int) const { return {}; }
int ManagerShop::LevelOpenProduct(int, int) const { return 0; }
std::string ManagerShop::ItemReviewSell(int, int) const { return {}; }
int ManagerShop::StatusProduct(int, int) const { return 0; }
void ManagerShop::ButtonOpenShop() {}
void ManagerShop::ButtonCloseShop() {}
void ManagerShop::OpenShop() {}
void ManagerShop::CloseShop() {}
void ManagerShop::ButtonOpenIAP() {}
void ManagerShop::CloseIAP() {}
void ManagerShop::ButtonKind(int) {}
void ManagerShop::ButtonBuy(int) {}
void ManagerShop::ButtonDelete() {}
void ManagerShop::RegisterReviewItem(eng::Vec2) {}
InforBuy ManagerShop::ReviewDone() { return inforBuy; }
void ManagerShop::CanelReview() {}
void ManagerShop::GuideBack() {}
void ManagerShop::GuideDone() {}
void ManagerShop::CheckUnLock(int) {}
void ManagerShop::InitData() {}
void ManagerShop::RegisterBuyFoods() {}
void ManagerShop::ShowCoinBuyFoods() {}
void ManagerShop::ButtonAddFoods() {}
void ManagerShop::ButtonMinusFoods() {}
void ManagerShop::ButtonAgreeBuyFoods() {}
void ManagerShop::ButtonDisAgreeBuyFoods() {}

}  // namespace farm
