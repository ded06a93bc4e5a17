// The Eventor prototype window, offscreen: its one button downloads, its grid stays empty.
#include "online/EventorAPI.h"
#include "online/ui/EventorIntegration.h"
#include "support/ChildWindowSteps.h"
#include "support/ServiceDouble.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(EventorIntegrationForm, ButtonDownloadsOnceAndTheGridStaysEmpty)
{
    TServiceDouble service(TServiceDouble::TTls::Trusted);
    // The organisation answer carries id 9, which the test later expects to find in the worker's
    // finished download.
    service.SetAnswer("/api/organisation/apiKey", "<O><OrganisationId>9</OrganisationId></O>");
    TServiceDouble::TAnswer events;
    events.Body = "<L/>";
    events.Mode = TServiceDouble::TMode::DelayHeaders;
    events.DelayMs = 300;
    // The events answer is an empty list held back by 300 ms, so the first download is still
    // running when the second click lands, and the grid is expected to stay at zero rows.
    service.SetAnswer("/api/events", events);

    TEventorIntegrationForm form;
    TEventorConnection connection;
    connection.Host = QStringLiteral("127.0.0.1:%1").arg(service.Port());
    connection.ApiKey = QStringLiteral("key");
    connection.Http.ExtraCaFile = TServiceDouble::CaFile();
    form.SetConnection(connection);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Eventor integration"));
    EXPECT_TRUE(form.isModal());
    EXPECT_EQ(form.Grid()->columnCount(), 3);
    EXPECT_TRUE(AllVisibleInWindow(form, form.DownloadButton(), form.Grid()));

    // The spy is attached before any click, so no Finished emission can be missed.
    QSignalSpy finished(&form.Worker(), &TDownloadEventorOrganizationById::Finished);
    QTest::mouseClick(form.DownloadButton(), Qt::LeftButton);
    QTest::mouseClick(form.DownloadButton(), Qt::LeftButton); // ignored while the first runs
    // Waits up to 20 s for the first Finished, then 100 ms more so that a Finished from the second
    // click, if one came, would be counted before the count is checked to be exactly one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // Two requests are expected: the organisation lookup and the events list. A second download
    // would raise the count.
    EXPECT_EQ(service.Requests().size(), 2u);
    EXPECT_EQ(form.Worker().Download().Organization.ID, 9);
    EXPECT_EQ(form.Grid()->rowCount(), 0);

    // Samples every fourth pixel in each direction and counts those that differ from the top-left
    // one. For example, a 400×300 window gives 100×75 = 7500 samples, and more than 50 of them
    // must differ for the window to count as drawn.
    const QImage picture = form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    int differing = 0;
    const QRgb corner = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            differing += picture.pixel(x, y) != corner;
    EXPECT_GT(differing, 50);
    EXPECT_EQ(form.DownloadButton()->text(), QStringLiteral("Download"));
}

TEST(EventorIntegrationForm, ClosingDuringADownloadIsQuiet)
{
    TServiceDouble service(TServiceDouble::TTls::Trusted);
    TServiceDouble::TAnswer slow;
    slow.Body = "<O><OrganisationId>9</OrganisationId></O>";
    slow.Mode = TServiceDouble::TMode::DelayHeaders;
    slow.DelayMs = 30000;
    service.SetAnswer("/api/organisation/apiKey", slow);
    auto form = std::make_unique<TEventorIntegrationForm>();
    TEventorConnection connection;
    connection.Host = QStringLiteral("127.0.0.1:%1").arg(service.Port());
    connection.ApiKey = QStringLiteral("key");
    connection.Http.ExtraCaFile = TServiceDouble::CaFile();
    form->SetConnection(connection);
    form->show();
    // The click handler is called directly, without a simulated mouse click.
    form->cxButton1Click();
    // Waits until the delayed request has reached the double, so the form is destroyed while the
    // download is in flight.
    ASSERT_TRUE(service.WaitForRequests(1));
    QElapsedTimer timer;
    timer.start();
    form.reset();
    EXPECT_LT(timer.elapsed(), 10000);
    // Lets queued events run after the form is gone, so any late delivery to the destroyed form
    // happens inside the test.
    QTest::qWait(100);
}

} // namespace
