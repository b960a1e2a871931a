/*
 * Turns a script's control name into the one visible button it means, by comparing the names of
 * the engine's UIButton objects and of their ancestors. The matches are all gathered before
 * deciding, so a duplicate name gives an error and not an arbitrary button.
 */
#include "app/ButtonLookup.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/UIButton.h"

namespace farm {

namespace {

bool Visible(const eng::SceneObject& o) {
    return !o.IsDestroyed() && o.ActiveInHierarchy();
}

/// "Canvas/Shop/Kind1/ButtonBuy#0": the names from the outermost object down.
std::string PanelPath(const eng::SceneObject& o) {
    std::string path = o.Name();
    for (const eng::SceneObject* above = o.Parent(); above; above = above->Parent())
        path = above->Name() + "/" + path;
    return path;
}

/// Whether the objects above o include panel: one name, or several that follow each other ("Canvas/Plot").
bool InsidePanel(const eng::SceneObject& o, const std::string& panel) {
    if (!o.Parent())
        return false;
    // The slashes at both ends make whole names match: "Plot" is found in "/Canvas/Plot/" but not
    // in "/Canvas/Plots/". Starting from the parent keeps the control's own name from counting as
    // a panel.
    return ("/" + PanelPath(*o.Parent()) + "/").find("/" + panel + "/") != std::string::npos;
}

}  // namespace

ButtonLookup::Result ButtonLookup::Find(const eng::Engine& engine, const std::string& qualified,
                                        const std::string& arg) {
    // The last slash splits panel from name: "Canvas/Shop/ButtonBuy" with arg "0" gives panel
    // "Canvas/Shop" and wanted "ButtonBuy#0". Without a slash the panel test is skipped.
    const std::size_t slash = qualified.rfind('/');
    const std::string panel = slash == std::string::npos ? "" : qualified.substr(0, slash);
    const std::string name = slash == std::string::npos ? qualified : qualified.substr(slash + 1);
    const std::string wanted = arg.empty() ? name : name + "#" + arg;
    const std::string shown = panel.empty() ? wanted : panel + "/" + wanted;
    std::vector<const eng::SceneObject*> matches;
    for (const auto* button : engine.FindAll<eng::UIButton>()) {
        const eng::SceneObject& o = button->Object();
        if (o.Name() == wanted && Visible(o) && (panel.empty() || InsidePanel(o, panel)))
            matches.push_back(&o);
    }
    if (matches.empty())
        return {nullptr, "no visible button '" + shown + "'"};
    if (matches.size() > 1) {
        std::string where;
        for (const eng::SceneObject* o : matches) where += (where.empty() ? "" : ", ") + PanelPath(*o);
        return {nullptr, "button '" + shown + "' is ambiguous: " + std::to_string(matches.size()) +
                             " visible controls (" + where + "); name one as PANEL/NAME"};
    }
    return {matches.front(), ""};
}

}  // namespace farm
