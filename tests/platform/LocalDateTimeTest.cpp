/*
 * Checks that date texts are parsed strictly and written back unchanged, that epoch seconds
 * convert to local time and back, and that values order by time. Conversions depend on the
 * process-wide TZ variable, so that test holds a guard which sets a zone and restores the former
 * one afterwards.
 */
#include "platform/LocalDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using plat::LocalDateTime;

namespace {

// Puts the process in a fixed time zone for one test; POSIX zone strings need no zone database.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        setenv("TZ", zone, 1);
        // Changing TZ alone need not reach the C library's conversion functions; tzset makes them
        // take up the new zone. The destructor calls it again for the same reason.
        tzset();
    }
    ~ScopedTimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> saved_;
};

struct ParseCase {
    const char* text;
    std::optional<LocalDateTime> expected;
};

TEST(LocalDateTime, ParseAcceptsOnlyRealDatesInTheExactForm) {
    // 2000 is a leap year because 400 divides it, while 1900 is not. Field widths, separators and
    // the end of the text must match exactly, and year 0 is refused.
    const ParseCase cases[] = {
        {"2024-03-05T14:07:09", LocalDateTime{2024, 3, 5, 14, 7, 9}},
        {"2024-02-29T23:59:59", LocalDateTime{2024, 2, 29, 23, 59, 59}},
        {"2000-02-29T00:00:00", LocalDateTime{2000, 2, 29, 0, 0, 0}},
        {"0001-01-01T00:00:00", LocalDateTime{1, 1, 1, 0, 0, 0}},
        {"2023-02-29T00:00:00", std::nullopt},
        {"1900-02-29T00:00:00", std::nullopt},
        {"2024-04-31T00:00:00", std::nullopt},
        {"2024-13-01T00:00:00", std::nullopt},
        {"2024-00-10T00:00:00", std::nullopt},
        {"2024-01-00T00:00:00", std::nullopt},
        {"0000-01-01T00:00:00", std::nullopt},
        {"2024-01-01T24:00:00", std::nullopt},
        {"2024-01-01T12:60:00", std::nullopt},
        {"2024-01-01T12:00:60", std::nullopt},
        {"2024-01-01 12:00:00", std::nullopt},
        {"2024-1-01T12:00:00", std::nullopt},
        {"2024-01-01T12:00:00 ", std::nullopt},
        {"2024-01-01T12:00:0Z", std::nullopt},
        {"+024-01-01T12:00:00", std::nullopt},
        {"01/01/2024 12:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocalDateTime::Parse(c.text), c.expected);
        if (c.expected) {
            EXPECT_EQ(c.expected->ToString(), c.text);
        }
    }
}

TEST(LocalDateTime, ConvertsEpochSecondsInTheLocalZone) {
    // POSIX zone strings count hours west of Greenwich, so "ICT-7" is seven hours ahead of UTC and
    // epoch 0 reads as 07:00.
    ScopedTimeZone zone("ICT-7");
    EXPECT_EQ(LocalDateTime::FromEpoch(0.0), (LocalDateTime{1970, 1, 1, 7, 0, 0}));
    // Fractions round towards the past, also before the epoch.
    EXPECT_EQ(LocalDateTime::FromEpoch(-0.5), (LocalDateTime{1970, 1, 1, 6, 59, 59}));
    EXPECT_EQ(LocalDateTime::FromEpoch(1709535599.9), (LocalDateTime{2024, 3, 4, 13, 59, 59}));

    LocalDateTime leapDay{2024, 2, 29, 12, 30, 15};
    // 12:30:15 in this zone is 05:30:15 UTC, which gives the number below.
    EXPECT_EQ(leapDay.ToEpoch(), 1709184615);
    EXPECT_EQ(LocalDateTime::FromEpoch(static_cast<double>(leapDay.ToEpoch())), leapDay);
}

TEST(LocalDateTime, DisplayFormAndOrder) {
    LocalDateTime t{2024, 3, 5, 14, 7, 9};
    EXPECT_EQ(t.ToDisplayString(), "05/03/2024 14:07:09");
    EXPECT_LT(t, (LocalDateTime{2024, 3, 5, 14, 7, 10}));
    EXPECT_LT((LocalDateTime{2023, 12, 31, 23, 59, 59}), t);
}

}  // namespace
