#pragma once

#include <QTextBrowser>

// The program's help: HTML pages shown in a browser window of their own. Pages are read from the
// Help folder beside the program when it has them, else from the pages built into the program.
// Links to other sites are not followed.
class THelpForm : public QTextBrowser
{
    Q_OBJECT
public:
    explicit THelpForm(QWidget* aParent = nullptr);

    // Shows the page of a help context: 1 is the index; a context without a page of its own
    // ("context<N>.html") shows the index.
    void ShowContext(int aContext);
};
