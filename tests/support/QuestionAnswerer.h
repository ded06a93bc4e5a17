#pragma once

#include "core/base/Translations.h"

#include <QStringList>
#include <deque>

// Answers the questions and input queries of the code under test, for as long as it lives: the
// given answers in order, then the default one. Every question's text is kept.
class TQuestionAnswerer
{
public:
    explicit TQuestionAnswerer(TModalResult aDefault = TModalResult::mrNo)
        : fDefault(aDefault)
    {
        fPreviousQuestion
            = SetQuestionHandler([this](TMsgDlgType, const QString& aText, TMsgDlgButtons, QObject*) {
                  Questions.append(aText);
                  if (Answers.empty())
                      return fDefault;
                  const TModalResult answer = Answers.front();
                  Answers.pop_front();
                  return answer;
              });
        fPreviousInput = SetInputHandler([this](const QString&, const QString& aPrompt, const QString&) {
            Prompts.append(aPrompt);
            std::optional<QString> value;
            if (!Inputs.empty()) {
                value = Inputs.front();
                Inputs.pop_front();
            }
            return value;
        });
    }
    ~TQuestionAnswerer()
    {
        SetQuestionHandler(std::move(fPreviousQuestion));
        SetInputHandler(std::move(fPreviousInput));
    }
    TQuestionAnswerer(const TQuestionAnswerer&) = delete;
    TQuestionAnswerer& operator=(const TQuestionAnswerer&) = delete;

    std::deque<TModalResult> Answers; // answers to the next questions, in order
    std::deque<std::optional<QString>> Inputs; // values of the next input queries (nothing: cancelled)
    QStringList Questions;
    QStringList Prompts;

private:
    TModalResult fDefault;
    TQuestionHandler fPreviousQuestion;
    TInputHandler fPreviousInput;
};
