/*
 * Holds one global pointer to the notifier constructed last; the Notify functions emit its signals
 * through it. A destroyed notifier clears the pointer only if the pointer still names it.
 */
#include "shell/CompetitionNotifier.h"

namespace {
TCompetitionNotifier* Instance = nullptr;
}

TCompetitionNotifier::TCompetitionNotifier(QObject* aParent)
    : QObject(aParent)
{
    Instance = this;
}

TCompetitionNotifier::~TCompetitionNotifier()
{
    if (Instance == this)
        Instance = nullptr;
}

TCompetitionNotifier* CompetitionNotifier()
{
    return Instance;
}

void NotifyCompetitionOpened()
{
    if (Instance)
        emit Instance->CompetitionOpened();
}

void NotifyCompetitionChanged()
{
    if (Instance)
        emit Instance->CompetitionChanged();
}

void NotifyCompetitionClosing()
{
    if (Instance)
        emit Instance->CompetitionClosing();
}
