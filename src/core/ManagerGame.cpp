/*
 * Keeps the farm's sky moving and turns clock readings and durations into numbers and text.
 * Restore scatters a first batch of clouds, then starts an endless routine that adds one more at
 * an edge every 3 seconds. Folded and epoch time both come from the device service, while the
 * folding and array helpers are static and depend on their arguments alone.
 */
#include "core/ManagerGame.h"

#include "core/Services.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerGame> ManagerGame::ins;

void ManagerGame::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerGame::Restore() {
    // The sky is not empty when the farm opens: a few clouds start part-way across, as if the spawner had
    // been running for a while.
    auto& device = Device(*this);
    for (int i = 0; i < kCloudsAtStart; ++i) {
        const bool right = device.RandomRange(0, 2) == 0;
        const eng::Vec3 at(device.RandomRange(-8.f, 8.f), device.RandomRange(-4.f, 5.f), 0.f);
        GetEngine().Instantiate(right ? CloudRight : CloudLeft, &Object(), at);
    }
    StartRoutine(CreateCloud());
}

int ManagerGame::FoldRealTime(int month, int day, int hour, int minute, int second) {
    // Days past 30 run into the next month: midnight on 31 January and on 1 February both give
    // 5270400, so an equal or smaller value does not prove that no time has passed.
    return second + 60 * minute + 3600 * hour + 86400 * day + 2592000 * month;
}

int ManagerGame::RealTime() const {
    const plat::LocalDateTime t = Device(*this).LocalNow();
    return FoldRealTime(t.month, t.day, t.hour, t.minute, t.second);
}

double ManagerGame::EpochNow() const {
    return Device(*this).NowEpochSeconds();
}

std::string ManagerGame::TimeText(int time) const {
    return TimeText(time, GetEngine(), IsVietnamese(*this));
}

std::string ManagerGame::TimeText(int time, const eng::Engine& engine, bool vietnamese) {
    if (time < 0)
        return "";
    // Days are a total and the rest are remainders, so 90061 gives 1 day, 1 hour, 1 minute and 1
    // second. All four go to whichever text the thresholds below pick; 0 takes the seconds text.
    const TextFills parts = {{"days", std::to_string(time / 86400)},
                             {"hours", std::to_string((time % 86400) / 3600)},
                             {"minutes", std::to_string((time % 3600) / 60)},
                             {"seconds", std::to_string(time % 60)}};
    if (time >= 86400)
        return Texts::Fill(Text(engine, "duration.days", vietnamese), parts);
    if (time >= 3600)
        return Texts::Fill(Text(engine, "duration.hours", vietnamese), parts);
    if (time >= 60)
        return Texts::Fill(Text(engine, "duration.minutes", vietnamese), parts);
    return Texts::Fill(Text(engine, "duration.seconds", vietnamese), parts);
}

std::vector<int> ManagerGame::AddElement(const std::vector<int>& array) {
    std::vector<int> out(array);
    out.push_back(0);
    return out;
}

std::vector<int> ManagerGame::MinusElement(const std::vector<int>& array) {
    if (array.empty())
        return {};
    // end() - 1 needs at least one element, hence the empty case above.
    return std::vector<int>(array.begin(), array.end() - 1);
}

eng::Routine ManagerGame::CreateCloud() {
    // One routine loops instead of restarting itself: the same cadence without a new frame every 3 s.
    for (;;) {
        auto& device = Device(*this);
        const int side = device.RandomRange(0, 2);
        const float y = device.RandomRange(minY, maxY);
        // One draw settles edge and template together: CloudRight starts at x -40, CloudLeft at
        // 41.
        const float x = side == 0 ? minX : maxX;
        GetEngine().Instantiate(side == 0 ? CloudRight : CloudLeft, &Object(), eng::Vec3(x, y, 0.f));
        co_await eng::WaitSeconds{3.0};
    }
}

}  // namespace farm
