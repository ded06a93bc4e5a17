#pragma once

#include "timing/ReadoutLine.h"
#include "timing/ReadoutProcessorWindow.h"
#include "timing/UnknownChipSelection.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// The finish desk as the readout tests script it: answers in order (then the defaults), and a
// record of everything the processor asked and handed over. An OK in the unknown-chip dialog writes
// the chip number to the chosen competitor outside duplicated mode, as the real dialog does.
class TScriptedReadoutWindow : public TReadoutProcessorWindow
{
public:
    struct TUnknownChipRequest
    {
        int Stage = 0;
        int CardNumber = 0;
        bool Duplicated = false;
    };

    TReadoutToggles Switches;
    int NumberOfStages = 1;

    std::deque<bool> OverwriteAnswers;
    bool DefaultOverwrite = false;
    std::deque<TUnknownChipAnswer> UnknownChipAnswers; // default: Cancel
    std::deque<TUnsyncControlAnswer> UnsyncAnswers; // default: ignore
    // Runs inside the next question of either kind (the test's own event loop, a remote readout).
    std::function<void()> WhileAsking;

    QStringList OverwriteQuestions;
    std::vector<TUnknownChipRequest> UnknownChipRequests;
    std::vector<int> UnsyncQuestions;
    std::vector<int> ChangedCompetitors;
    std::vector<TReadoutLine> Lines;
    std::vector<bool> ScrolledTo;
    int BufferChanges = 0;
    std::vector<int> ResultSheets;
    int Beeps = 0;
    QStringList StatusTexts;

    TReadoutToggles Toggles() const override { return Switches; }

    bool AskOverwrite(const QString& aText) override
    {
        OverwriteQuestions << aText;
        RunWhileAsking();
        if (OverwriteAnswers.empty())
            return DefaultOverwrite;
        const bool answer = OverwriteAnswers.front();
        OverwriteAnswers.pop_front();
        return answer;
    }

    TUnknownChipAnswer AskUnknownChip(int aStage, int aCardNumber, bool aDuplicated) override
    {
        UnknownChipRequests.push_back({ aStage, aCardNumber, aDuplicated });
        RunWhileAsking();
        TUnknownChipAnswer answer;
        if (!UnknownChipAnswers.empty()) {
            answer = UnknownChipAnswers.front();
            UnknownChipAnswers.pop_front();
        }
        if (answer.Choice == TUnknownChipChoice::Ok && !aDuplicated)
            WriteUnknownChipNumber(answer.CompetitorID, aStage, aCardNumber, false, NumberOfStages);
        return answer;
    }

    TUnsyncControlAnswer AskUnsyncControl(int aControlCode) override
    {
        UnsyncQuestions.push_back(aControlCode);
        RunWhileAsking();
        if (UnsyncAnswers.empty())
            return {};
        const TUnsyncControlAnswer answer = UnsyncAnswers.front();
        UnsyncAnswers.pop_front();
        return answer;
    }

    void CompetitorChanged(int aCompetitorID) override { ChangedCompetitors.push_back(aCompetitorID); }
    void AddReadoutLine(const TReadoutLine& aLine, bool aScrollTo) override
    {
        Lines.push_back(aLine);
        ScrolledTo.push_back(aScrollTo);
    }
    void ErrorsBufferChanged() override { ++BufferChanges; }
    void ProcessResultSheet(int aCompetitorID) override { ResultSheets.push_back(aCompetitorID); }
    void Beep() override { ++Beeps; }
    void SetStatusText(const QString& aText) override { StatusTexts << aText; }

    // The name cell's lines.
    static QStringList NameLines(const TReadoutLine& aLine) { return aLine.Name.split(ReadoutLineBreak); }

private:
    void RunWhileAsking()
    {
        if (WhileAsking) {
            const auto call = std::move(WhileAsking);
            WhileAsking = nullptr;
            call();
        }
    }
};
