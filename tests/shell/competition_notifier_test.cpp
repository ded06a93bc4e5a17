/*
 * Checks that each Notify function emits the matching signal on the live TCompetitionNotifier,
 * once per call, and that the functions do nothing when no notifier exists.
 */
#include "shell/CompetitionNotifier.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(CompetitionNotifier, AnnouncesToItsListenersAndIsSilentWithoutAnInstance)
{
    NotifyCompetitionClosing(); // no instance: nothing happens
    {
        TCompetitionNotifier notifier;
        EXPECT_EQ(CompetitionNotifier(), &notifier);
        QSignalSpy opened(&notifier, &TCompetitionNotifier::CompetitionOpened);
        QSignalSpy changed(&notifier, &TCompetitionNotifier::CompetitionChanged);
        QSignalSpy closing(&notifier, &TCompetitionNotifier::CompetitionClosing);
        NotifyCompetitionOpened();
        NotifyCompetitionChanged();
        NotifyCompetitionChanged();
        NotifyCompetitionClosing();
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(changed.count(), 2);
        EXPECT_EQ(closing.count(), 1);
    }
    // Leaving the block destroys the notifier, so the current instance must be null again.
    EXPECT_EQ(CompetitionNotifier(), nullptr);
}
