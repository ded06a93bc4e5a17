#pragma once

#include "shell/ui/MainWindowServices.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

class QWidget;

// Makes the window of a registry key; the main window registers and shows it. Null: nothing made.
using TChildFormFactory = std::function<QWidget*(TMainWindowServices& aServices)>;
// Runs a modal command (creates its dialog with aServices.MainWidget() as owner, shows it
// modally, frees it) and says how it ended.
using TModalCommandHandler = std::function<TModalOutcome(TMainWindowServices& aServices)>;
// A modal command that is given an argument (what to print, which competitor to edit).
using TModalCommandArgumentHandler
    = std::function<TModalOutcome(TMainWindowServices& aServices, const QVariant& aArgument)>;
// Makes a window owned by aOwner for the whole run.
using TOwnedFormFactory = std::function<QWidget*(QWidget* aOwner)>;
// Shows a fresh competitor dialog modally: the competitor's ID when it closed with OK.
using TCompetitorDialogRunner = std::function<std::optional<int>(
    TMainWindowServices& aServices, const TCompetitorDialogRequest& aRequest)>;

// What the program registers for the main window's commands, so the shell never includes a
// subsystem: a factory per child-window key and a handler per modal command (ModalCommand names).
// A command with nothing registered opens a placeholder that names what is missing.
class TWindowFactories
{
public:
    void RegisterChildForm(int aKey, TChildFormFactory aFactory) { fChildForms[aKey] = std::move(aFactory); }
    void RegisterModalCommand(const QString& aName, TModalCommandHandler aHandler)
    {
        fModalCommands.insert(aName, std::move(aHandler));
    }
    void RegisterModalCommand(const QString& aName, TModalCommandArgumentHandler aHandler)
    {
        fArgumentCommands.insert(aName, std::move(aHandler));
    }

    const TChildFormFactory* ChildForm(int aKey) const
    {
        const auto it = fChildForms.find(aKey);
        return it == fChildForms.end() || !it->second ? nullptr : &it->second;
    }
    const TModalCommandHandler* ModalCommand(const QString& aName) const
    {
        const auto it = fModalCommands.constFind(aName);
        return it == fModalCommands.constEnd() || !*it ? nullptr : &*it;
    }
    const TModalCommandArgumentHandler* ArgumentModalCommand(const QString& aName) const
    {
        const auto it = fArgumentCommands.constFind(aName);
        return it == fArgumentCommands.constEnd() || !*it ? nullptr : &*it;
    }

    // The competitor dialog the list windows share (SharedNewCompetitorForm), made at the main
    // window's first showing.
    TOwnedFormFactory SharedNewCompetitorForm;
    // Fresh instances of the competitor dialog (adding a competitor, the start-list draw).
    TCompetitorDialogRunner NewCompetitorForm;

private:
    std::map<int, TChildFormFactory> fChildForms;
    QHash<QString, TModalCommandHandler> fModalCommands;
    QHash<QString, TModalCommandArgumentHandler> fArgumentCommands;
};
