/*
 * Holds the process-wide Firebird client entry points, each fetched once on first use in a
 * function-local static, and turns client failures into EFirebirdError. Master chooses the engine
 * lock folder before the client is first reached; Util and Provider both go through Master.
 */
#include "core/fb/FbApi.h"

#include "core/fb/FbLockFolder.h"

#include <QString>
#include <atomic>
#include <ibase.h>
#include <iberror.h>

namespace FbApi {

namespace {
std::atomic<bool> providerUsed { false };
}

Firebird::IMaster* Master()
{
    static Firebird::IMaster* const master = [] {
        ChooseEngineLockFolder();
        return Firebird::fb_get_master_interface();
    }();
    return master;
}

Firebird::IUtil* Util()
{
    static Firebird::IUtil* const util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider* Provider()
{
    // Kept for the life of the process: the client library tears its dispatcher down itself.
    static Firebird::IProvider* const provider = Master()->getDispatcher();
    // Set on every call, not just the first, so ProviderUsed reports any use.
    providerUsed.store(true, std::memory_order_relaxed);
    return provider;
}

bool ProviderUsed()
{
    return providerUsed.load(std::memory_order_relaxed);
}

void Raise(const Firebird::FbException& aError)
{
    Firebird::IStatus* status = aError.getStatus();
    // One byte is held back so the text always ends in a terminator.
    char text[2048] = {};
    Util()->formatStatus(text, sizeof(text) - 1, status);

    std::vector<std::intptr_t> codes;
    const ISC_STATUS* vector = status->getErrors();
    // Walks the status vector as tag-value entries and collects the codes of the isc_arg_gds
    // entries only.
    for (int i = 0; vector && vector[i] != isc_arg_end;) {
        const ISC_STATUS argType = vector[i];
        if (argType == isc_arg_gds)
            codes.push_back(std::intptr_t(vector[i + 1]));
        // A counted string takes two slots, every other argument one.
        i += argType == isc_arg_cstring ? 3 : 2;
    }
    throw EFirebirdError(QString::fromUtf8(text).trimmed(), std::move(codes));
}

} // namespace FbApi
