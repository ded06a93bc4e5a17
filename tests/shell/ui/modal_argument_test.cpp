// Modal commands that are given an argument (what to print, whom to edit).
#include "support/MainFormFixture.h"

using ModalArgument = MainFormFixture;

TEST_F(ModalArgument, TheHandlerGetsTheArgumentAndAMissingOneNamesItself)
{
    TMainFormSetup setup;
    QVariant received;
    setup.Factories.RegisterModalCommand(ModalCommand::SetClubsStartTimeBlocks,
        [&](TMainWindowServices& aServices, const QVariant& aArgument) {
            EXPECT_EQ(aServices.MainWidget(), fForm.get());
            received = aArgument;
            return TModalOutcome { true };
        });
    setup.Factories.RegisterModalCommand(
        ModalCommand::Fees, [](TMainWindowServices&, const QVariant&) -> TModalOutcome {
            throw std::runtime_error("no fees today");
        });
    TMainForm& form = Start(std::move(setup));
    EXPECT_TRUE(form.RunModalCommand(ModalCommand::SetClubsStartTimeBlocks, 42).Ok);
    EXPECT_EQ(received, QVariant(42));

    // Registered with an argument is not registered without one, and the other way round.
    EXPECT_FALSE(form.RunModalCommand(ModalCommand::SetClubsStartTimeBlocks).Ok);
    EXPECT_FALSE(form.RunModalCommand(ModalCommand::PrintResultSheets, QVariant()).Ok);
    ASSERT_EQ(fMessages.Others.size(), 2);
    EXPECT_TRUE(fMessages.Others[1].endsWith("PrintResultSheets"));
    EXPECT_FALSE(form.RunModalCommand(ModalCommand::Fees, 1).Ok);
    EXPECT_EQ(fMessages.Errors.value(0), "no fees today");
}
