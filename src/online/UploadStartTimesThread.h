#pragma once

#include "online/UploadReportThread.h"

// Uploads the start list: every stage of the competition, vacant entries only when asked.
class TUploadStartTimesThread : public TUploadReportThread
{
    Q_OBJECT
public:
    explicit TUploadStartTimesThread(QObject* aParent = nullptr);
};
