#pragma once

#include "online/UploadReportThread.h"

// Uploads the results of the stages up to the chosen one, with split times when asked.
class TUploadResultsThread : public TUploadReportThread
{
    Q_OBJECT
public:
    explicit TUploadResultsThread(QObject* aParent = nullptr);
};
