#include "output/pages/WholeFileWriter.h"

#include <QSaveFile>

void WriteExportFile(const QString& aFileName, const std::function<void(QIODevice& aDevice)>& aWrite)
{
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EExportError(file.errorString());
    try {
        aWrite(file);
        // QSaveFile::commit() does not notice a failing last flush (a full disk, a size limit) and
        // would put a cut-off file in place: flush first and check.
        if (!file.flush() || file.error() != QFileDevice::NoError)
            throw EExportError(file.errorString());
        if (!file.commit())
            throw EExportError(file.errorString());
    } catch (...) {
        file.cancelWriting();
        throw;
    }
}
