/*
 * Keeps one process-wide list of readout processors plus a count of holds that are open now, so
 * that a hold already running when a processor registers still reaches it. Registering ignores a
 * pointer already listed and replays every open hold on the newcomer. A hold object raises the
 * count and holds each listed processor; its destructor lowers the count and releases each
 * processor listed at that moment. Unregistering only drops the pointer from the list.
 */
#include "timing/ReadoutProcessorRegistry.h"

#include "timing/ReadoutProcessor.h"

#include <algorithm>
#include <vector>

namespace {

// GUI thread only, like the processors themselves.
struct TRegistry
{
    std::vector<TReadoutProcessor*> Processors;
    int Holds = 0;
};

// A function-local static is built on first use, so registering from another static's constructor
// still finds it ready.
TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

} // namespace

void RegisterReadoutProcessor(TReadoutProcessor& aProcessor)
{
    TRegistry& registry = Registry();
    if (std::find(registry.Processors.begin(), registry.Processors.end(), &aProcessor)
        != registry.Processors.end())
        return;
    registry.Processors.push_back(&aProcessor);
    // With two nested holds open, a new processor gets Hold twice, so the Release from each later
    // hold destructor balances one of them.
    for (int n = 0; n < registry.Holds; ++n)
        aProcessor.Hold();
}

void UnregisterReadoutProcessor(TReadoutProcessor& aProcessor)
{
    auto& processors = Registry().Processors;
    processors.erase(std::remove(processors.begin(), processors.end(), &aProcessor), processors.end());
}

int RegisteredReadoutProcessors()
{
    return int(Registry().Processors.size());
}

TReadoutProcessorsHold::TReadoutProcessorsHold()
{
    TRegistry& registry = Registry();
    ++registry.Holds;
    for (TReadoutProcessor* processor : registry.Processors)
        processor->Hold();
}

TReadoutProcessorsHold::~TReadoutProcessorsHold()
{
    TRegistry& registry = Registry();
    --registry.Holds;
    // A copy: releasing works the queue off later (queued), but stays safe if that ever changes.
    const std::vector<TReadoutProcessor*> processors = registry.Processors;
    for (TReadoutProcessor* processor : processors)
        processor->Release();
}
