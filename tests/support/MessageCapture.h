#pragma once

#include "core/base/Translations.h"

#include <QStringList>
#include <functional>

// Collects the messages the code under test would show, for as long as it lives.
class TMessageCapture
{
public:
    TMessageCapture()
    {
        fPrevious = SetMessageHandler([this](TMsgDlgType aType, const QString& aText, QObject*) {
            if (aType == TMsgDlgType::mtError)
                Errors.append(aText);
            else
                Others.append(aText);
            if (WhileShown)
                WhileShown(aText);
        });
    }
    ~TMessageCapture() { SetMessageHandler(std::move(fPrevious)); }
    TMessageCapture(const TMessageCapture&) = delete;
    TMessageCapture& operator=(const TMessageCapture&) = delete;

    QStringList Errors;
    QStringList Others;
    // Runs with each message while it is shown, before the organiser would click OK.
    std::function<void(const QString& aText)> WhileShown;

private:
    TMessageHandler fPrevious;
};
