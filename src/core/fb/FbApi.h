#pragma once

// Access to the Firebird client for the layer's own classes (not for the rest of the program).

#include "core/fb/FbError.h"

#include <firebird/Interface.h>
#include <utility>

namespace FbApi {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
// The client's dispatcher: picks the embedded engine for a file path, the network for "host:path".
Firebird::IProvider* Provider();
// Whether Provider() was ever asked for, so that ending the program loads no engine it never used.
bool ProviderUsed();

// A Firebird failure as the layer's exception.
[[noreturn]] void Raise(const Firebird::FbException& aError);

// A status that raises Firebird::FbException on error, disposed on every path.
class TStatus
{
public:
    TStatus()
        : fWrapper(Master()->getStatus())
    {
    }
    ~TStatus() { fWrapper.dispose(); }
    TStatus(const TStatus&) = delete;
    TStatus& operator=(const TStatus&) = delete;
    Firebird::ThrowStatusWrapper* get() { return &fWrapper; }

private:
    Firebird::ThrowStatusWrapper fWrapper;
};

// Runs aCall(status) and turns a Firebird failure into EFirebirdError.
template <class F> decltype(auto) Call(F&& aCall)
{
    TStatus status;
    try {
        return std::forward<F>(aCall)(status.get());
    } catch (const Firebird::FbException& e) {
        Raise(e);
    }
}

// Runs aCall(status) and ignores any failure: for clean-up paths that must not raise.
template <class F> bool CallQuietly(F&& aCall) noexcept
{
    try {
        TStatus status;
        std::forward<F>(aCall)(status.get());
        return true;
    } catch (...) {
        return false;
    }
}

// Reference-counted interfaces that only need release() (metadata, builders use dispose()).
template <class T> struct TReleaser
{
    void operator()(T* aObject) const
    {
        if (aObject)
            aObject->release();
    }
};

struct TDisposer
{
    void operator()(Firebird::IXpbBuilder* aBuilder) const
    {
        if (aBuilder)
            aBuilder->dispose();
    }
};

} // namespace FbApi
