#pragma once

#include <chrono>
#include <optional>

// The stream asks the compositor for at most one picture every kPictureInterval. On a screen that
// changes all the time the newest picture may then be up to that much older than the screen;
// after a still moment the compositor sends a change at once.
inline constexpr std::chrono::milliseconds kPictureInterval{100};
// What the compositor takes to paint a change and hand the picture over, with room to spare.
inline constexpr std::chrono::milliseconds kPictureHandover{40};

// How long a check at `now` waits before it reads the newest picture, which came at `arrived`,
// so that what it reads is the screen as it was at the check: nothing when that picture is older
// than an interval (the compositor was free to send any change since, at once); otherwise until
// the compositor's next picture is due, an interval after that one, and handed over.
std::optional<std::chrono::milliseconds> WaitBeforeReading(
    std::chrono::steady_clock::time_point arrived, std::chrono::steady_clock::time_point now);
