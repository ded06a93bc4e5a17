#pragma once

class TReadoutProcessor;

// The readout processors that live at the moment (the finish desk owns one), so that work which
// must not race card processing can hold them without knowing the window that owns them. A
// re-evaluation holds them for as long as it runs: cards read meanwhile are stored and acknowledged
// at once and processed, in order, after its commit or rollback.
//
// A processor registers itself while it lives. A processor that registers while a hold lasts is
// held as well. GUI thread only.
void RegisterReadoutProcessor(TReadoutProcessor& aProcessor);
void UnregisterReadoutProcessor(TReadoutProcessor& aProcessor);
int RegisteredReadoutProcessors();

// Holds every registered processor from construction to destruction (holds nest).
class TReadoutProcessorsHold
{
public:
    TReadoutProcessorsHold();
    ~TReadoutProcessorsHold();
    TReadoutProcessorsHold(const TReadoutProcessorsHold&) = delete;
    TReadoutProcessorsHold& operator=(const TReadoutProcessorsHold&) = delete;
};
