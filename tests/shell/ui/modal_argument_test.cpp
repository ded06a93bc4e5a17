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

    // Run without an argument, a command registered with one gets a null argument; a command
    // registered with neither names itself in the placeholder message.
    EXPECT_TRUE(form.RunModalCommand(ModalCommand::SetClubsStartTimeBlocks).Ok);
    EXPECT_TRUE(received.isNull());
    EXPECT_FALSE(form.RunModalCommand(ModalCommand::PrintResultSheets, QVariant()).Ok);
    ASSERT_EQ(fMessages.Others.size(), 1);
    EXPECT_TRUE(fMessages.Others[0].endsWith("PrintResultSheets"));
    EXPECT_FALSE(form.RunModalCommand(ModalCommand::Fees, 1).Ok);
    EXPECT_EQ(fMessages.Errors.value(0), "no fees today");
}
