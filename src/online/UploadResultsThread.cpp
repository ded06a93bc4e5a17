/*
 * The results upload: the common worker given xtResults, its log name and its generic failure key
 * and text.
 */
#include "online/UploadResultsThread.h"

TUploadResultsThread::TUploadResultsThread(QObject* aParent)
    : TUploadReportThread(
        { xtResults, "TUploadResultsThread", "STR_ERROR_UPLOADING_RESULTS", "Error uploading results." },
        aParent)
{
}
