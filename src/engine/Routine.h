#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/BlockPool.h"

namespace eng {

/// What a suspended routine is waiting for.
enum class WaitKind { Frame, GameSeconds, RealSeconds };

/// Wait this many seconds of game time (scaled; 0 waits one frame).
struct WaitSeconds {
    double seconds;
};
/// Wait this many seconds of real time, whatever the game's time scale.
struct WaitRealSeconds {
    double seconds;
};
/// Wait until the next frame.
struct NextFrame {};

/// A timed routine: a coroutine owned by a component and resumed by the engine's routine phase.
/// Write it as a member function returning Routine and `co_await` one of the waits above.
class Routine {
  public:
    struct promise_type {
        WaitKind kind = WaitKind::Frame;
        double seconds = 0.0;

        // Every countdown of a farm runs one: their frames come from the block pool.
        static void* operator new(std::size_t size) { return BlockPool::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Give(frame, size); }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w) {
            return Record(WaitKind::GameSeconds, w.seconds);
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            return Record(WaitKind::RealSeconds, w.seconds);
        }
        std::suspend_always await_transform(NextFrame) { return Record(WaitKind::Frame, 0.0); }

      private:
        std::suspend_always Record(WaitKind k, double s) {
            kind = k;
            seconds = s;
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the coroutine frame over to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

/// Identifies a started routine so that its owner can stop it; 0 is "none".
using RoutineId = std::uint64_t;

}  // namespace eng
