#include <iostream>

#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = farm::Options::Parse(argc, argv, error);
    if (!options) {
        std::cerr << "farmhold: " << error << "\n" << farm::Options::Usage() << "\n";
        return farm::GameApp::kUsage;
    }
    farm::GameApp app(std::move(*options));
    return app.Run();
}
