/*
 * Turns the command line into an Options value, reading it from left to right and stopping at the
 * first fault with a message in error. An option given twice keeps its last value, and one not
 * given keeps the default from the struct. Argument 0, the program's own name, is skipped.
 */
#include "app/Options.h"

#include <cstdio>
#include <cstdlib>

#include "platform/LocalDateTime.h"

namespace farm {

const char* Options::Usage() {
    return "usage: farmhold [--headless] [--draw] [--data-dir DIR] [--now YYYY-MM-DDTHH:MM:SS] [--lang "
           "vi|en] "
           "[--size WxH] [--verbose] [--scene Loading|Home|Game] [--adverts off|sample] [--assets-dir DIR] "
           "[--script FILE|-]";
}

std::optional<Options> Options::Parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. Whatever stands there is taken, even with leading dashes: "--lang --draw" fails
        // because "--draw" is not a language.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--draw") {
            o.draw = true;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir))
                return std::nullopt;
        } else if (arg == "--now") {
            if (!value(v))
                return std::nullopt;
            // The parse serves only as a check. The text itself is kept, and o.now stays unset
            // until it has passed.
            if (!plat::LocalDateTime::Parse(v)) {
                error = "--now expects YYYY-MM-DDTHH:MM:SS, got '" + v + "'";
                return std::nullopt;
            }
            o.now = v;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--lang") {
            if (!value(o.lang))
                return std::nullopt;
            if (o.lang != "vi" && o.lang != "en") {
                error = "--lang expects vi or en";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(v))
                return std::nullopt;
            int w = 0, h = 0;
            char x = 0;
            // %c accepts any character, so the separator is compared afterwards. "1280x720" reads
            // as 1280, 'x' and 720; "1280" stops after one field and is refused. Both sides may be
            // 64 to 8192, ends included.
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 8192 || h > 8192) {
                error = "--size expects WxH, e.g. 1280x720";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (arg == "--scene") {
            if (!value(o.scene))
                return std::nullopt;
        } else if (arg == "--adverts") {
            if (!value(v))
                return std::nullopt;
            if (v != "off" && v != "sample") {
                error = "--adverts expects off or sample";
                return std::nullopt;
            }
            o.sampleAdverts = v == "sample";
        } else if (arg == "--script") {
            if (!value(o.script))
                return std::nullopt;
        } else if (arg == "--assets-dir") {
            if (!value(o.assetsDir))
                return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace farm
