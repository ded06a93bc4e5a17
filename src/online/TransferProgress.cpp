/*
 * Wraps a percent callback into the HTTP client's progress callback, which gets the bytes received
 * and the announced length.
 */
#include "online/TransferProgress.h"

#include "core/base/Variant.h"

#include <algorithm>

THttpClient::TProgress PercentProgress(std::function<void(int aPercent)> aChanged)
{
    // lastPercent starts at 0, so 0% is never passed on, and mutable lets each call update it. For
    // example, 512 of 2048 bytes gives 25, passed once; a later call still at 25 passes nothing.
    // The clamp caps a count beyond the announced length at 100.
    return [changed = std::move(aChanged), lastPercent = 0](
               std::int64_t aReceived, std::int64_t aAnnounced) mutable {
        if (aAnnounced <= 0)
            return; // no length announced: no progress to show
        const int percent = int(
            std::clamp<std::int64_t>(RoundHalfEven(100.0 * double(aReceived) / double(aAnnounced)), 0, 100));
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        changed(percent);
    };
}
