/*
 * The start-times upload: the common worker given xtStartTimes, its log name and its own generic
 * failure key and text.
 */
#include "online/UploadStartTimesThread.h"

TUploadStartTimesThread::TUploadStartTimesThread(QObject* aParent)
    : TUploadReportThread({ xtStartTimes, "TUploadStartTimesThread", "STR_ERROR_UPLOADING_START_TIMES",
                              "Error uploading start times." },
        aParent)
{
}
