#include "timing/SIStationReader.h"

#include "core/base/biLogger.h"

#include <QPointer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

using namespace SIProtocol;

TSIStationReader::TSIStationReader(QObject* aParent)
    : QObject(aParent)
{
    fPort.setBaudRate(QSerialPort::Baud4800);
    fPort.setDataBits(QSerialPort::Data8);
    fPort.setParity(QSerialPort::NoParity);
    fPort.setStopBits(QSerialPort::OneStop);
    fPort.setFlowControl(QSerialPort::NoFlowControl);
    connect(&fPort, &QSerialPort::readyRead, this, &TSIStationReader::ReceiveData);
    connect(&fPort, &QSerialPort::errorOccurred, this, &TSIStationReader::PortError);

    fLastReceiveData.start();
    ResetBufferTimer.setInterval(StaleBufferMs);
    connect(&ResetBufferTimer, &QTimer::timeout, this, &TSIStationReader::ResetBufferTimerTick);
    ResetBufferTimer.start();
    PortOpenTimer.setInterval(ProbeStepMs);
    PortOpenTimer.setSingleShot(true);
    connect(&PortOpenTimer, &QTimer::timeout, this, &TSIStationReader::PortOpenTimerTick);
}

TSIStationReader::~TSIStationReader() = default;

void TSIStationReader::OpenReader()
{
    mStationConnectionOK = false;
    PortOpenMode = 0;
    PortOpenTimer.start();
}

void TSIStationReader::Close()
{
    PortOpenTimer.stop();
    fPort.close();
}

void TSIStationReader::SendACK()
{
    SendData(&ACK, 1);
    // The acknowledgement leaves now, not when control returns to the event loop: the caller sends
    // it once the card is safely stored, and the station lets the card go on it.
    if (fPort.isOpen())
        fPort.flush();
}

void TSIStationReader::SendData(const std::uint8_t* aData, int aCount)
{
    if (fPort.isOpen())
        fPort.write(reinterpret_cast<const char*>(aData), aCount);
}

// The speed is set on an open port too: the second probe must really go out at 4800 baud.
bool TSIStationReader::SetSpeedAndOpen(qint32 aBaudRate)
{
    fPort.setBaudRate(aBaudRate);
    if (fPort.isOpen())
        return true;
    if (!fPort.open(QIODevice::ReadWrite)) {
        fLastErrorText = fPort.errorString();
        return false;
    }
    // A pseudo-terminal has no modem lines; a failure here does not matter.
    fPort.setDataTerminalReady(false);
    fPort.setRequestToSend(false);
    fPort.clearError();
    return true;
}

void TSIStationReader::FailOpen()
{
    if (ProgramLogger)
        ProgramLogger->Error(
            QStringLiteral("SportIdent station on %1 not opened: %2").arg(PortName(), fLastErrorText));
    emit OnReadedFailOpen();
}

void TSIStationReader::PortOpenTimerTick()
{
    PortOpenTimer.stop();
    switch (PortOpenMode) {
    case 0:
        fDecoder.Clear();
        if (!SetSpeedAndOpen(QSerialPort::Baud38400))
            return FailOpen();
        SendData(Probe.data(), int(Probe.size()));
        PortOpenMode = 1;
        PortOpenTimer.start();
        break;
    case 1:
        if (mStationConnectionOK)
            return;
        // Whatever came back at the wrong speed would keep the answer from the start of the buffer.
        fDecoder.Clear();
        if (!SetSpeedAndOpen(QSerialPort::Baud4800))
            return FailOpen();
        SendData(Probe.data(), int(Probe.size()));
        PortOpenMode = 2;
        PortOpenTimer.start();
        break;
    default:
        if (mStationConnectionOK)
            return;
        // The station answered at neither speed: the port stays open for a station that sends
        // cards without answering the probe, at the speed stations are set to by default.
        fDecoder.Clear();
        if (fPort.isOpen())
            fPort.setBaudRate(QSerialPort::Baud38400);
        fLastErrorText = tr("The station does not answer.");
        FailOpen();
        break;
    }
}

// Any frame the station sends proves the line's speed as well as the probe answer does: a station
// busy with a card inserted during the probe may never answer the probe itself, and switching the
// speed then would garble that card and every later one.
void TSIStationReader::StationAnswered()
{
    if (mStationConnectionOK)
        return;
    mStationConnectionOK = true;
    PortOpenTimer.stop();
    emit OnReaderOpened();
}

void TSIStationReader::ResetBufferTimerTick()
{
    if (fLastReceiveData.elapsed() > StaleBufferMs) {
        // A card whose read was asked for and whose memory did not come whole is lost with the
        // buffer: the organiser must hear of it, the station still holds the card.
        const bool cardLost = fDecoder.AwaitsCardData();
        fDecoder.Clear();
        fLastReceiveData.restart();
        if (cardLost) {
            if (ProgramLogger)
                ProgramLogger->Warning(QStringLiteral("SI card inserted, but its data did not arrive whole"));
            RefuseCard(QString(), TCardRefusal::NotRead);
        }
    }
}

void TSIStationReader::ReceiveData()
{
    fLastReceiveData.restart();
    // A failure here (a handler of OnReaderOpened, say) must not leave through the event loop: the
    // reader drops what it holds and goes on reading.
    const QPointer<TSIStationReader> self(this);
    try {
        // readyRead is not raised again for bytes that are already waiting: take them all now.
        while (fPort.isOpen() && fPort.bytesAvailable() > 0) {
            const QByteArray bytes = fPort.read(10000);
            for (const char byte : bytes) {
                TSIMessage message = fDecoder.Feed(std::uint8_t(byte));
                if (message.Kind != TSIMessageKind::None)
                    HandleMessage(std::move(message));
                if (!self)
                    return;
            }
        }
    } catch (const std::exception& e) {
        if (!self)
            return;
        fDecoder.Clear();
        if (ProgramLogger)
            ProgramLogger->Error(
                QStringLiteral("SportIdent station data dropped: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        if (self)
            fDecoder.Clear();
    }
}

void TSIStationReader::HandleMessage(TSIMessage aMessage)
{
    switch (aMessage.Kind) {
    case TSIMessageKind::ProbeAnswer:
        // A probe answered while the station was known already (the probe sent again) changes
        // nothing.
        StationAnswered();
        break;
    case TSIMessageKind::Card5Inserted:
        SendData(ReadCard5.data(), int(ReadCard5.size()));
        StationAnswered();
        break;
    case TSIMessageKind::Card6Inserted:
        SendData(ReadCard6.data(), int(ReadCard6.size()));
        StationAnswered();
        break;
    case TSIMessageKind::CardRead:
        fPendingCards.push_back({ std::move(aMessage.Card), QString(), TCardRefusal::NotRead });
        QMetaObject::invokeMethod(this, &TSIStationReader::DeliverCards, Qt::QueuedConnection);
        StationAnswered();
        break;
    case TSIMessageKind::CardRejected:
        StationAnswered();
        if (ProgramLogger)
            ProgramLogger->Warning(
                QStringLiteral("SI-Card 6 reporting more than %1 punches ignored: card %2, %3 punches")
                    .arg(Card6MaxReportedPunches)
                    .arg(aMessage.CardNumber)
                    .arg(aMessage.ReportedPunches));
        RefuseCard(aMessage.CardNumber, TCardRefusal::TooManyPunches);
        break;
    case TSIMessageKind::CardDataDropped:
        if (ProgramLogger)
            ProgramLogger->Warning(
                QStringLiteral("SI card inserted, but its data was dropped at the buffer limit"));
        RefuseCard(QString(), TCardRefusal::NotRead);
        break;
    case TSIMessageKind::None:
        break;
    }
}

void TSIStationReader::RefuseCard(const QString& aCardNumber, TCardRefusal aReason)
{
    fPendingCards.push_back({ nullptr, aCardNumber, aReason });
    QMetaObject::invokeMethod(this, &TSIStationReader::DeliverCards, Qt::QueuedConnection);
}

void TSIStationReader::DeliverCards()
{
    // A handler running a nested event loop gets no second card; the outer loop below takes it.
    if (fDelivering)
        return;
    const QPointer<TSIStationReader> self(this);
    fDelivering = true;
    while (!fPendingCards.empty()) {
        TPendingCard pending = std::move(fPendingCards.front());
        fPendingCards.pop_front();
        if (!pending.Card) {
            try {
                emit OnCardRefused(pending.CardNumber, pending.Refusal);
            } catch (const std::exception& e) {
                if (ProgramLogger)
                    ProgramLogger->Error(QStringLiteral("A refused SI card could not be reported: ")
                        + QString::fromUtf8(e.what()));
            } catch (...) {
            }
            if (!self)
                return;
            continue;
        }
        const std::unique_ptr<TSICardData> card = std::move(pending.Card);
        QString failure;
        try {
            emit OnCardRead(*card);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = tr("Unknown error");
        }
        if (!self)
            return;
        if (!failure.isNull()) {
            if (ProgramLogger)
                ProgramLogger->Error(
                    QStringLiteral("Card %1 read but not processed: %2").arg(card->CardNumber, failure));
            emit OnCardFailed(card->CardNumber, failure);
            if (!self)
                return;
        }
    }
    fDelivering = false;
}

// A port that has gone away (a station unplugged, the other end of a pseudo-terminal closed) is
// hung up: every read returns at once with end of file. Qt reports that as ReadError or as
// ResourceError, depending on whatever errno was left from before, and after ReadError it keeps
// its read notifier armed, so a port left open would be read over and over at full speed.
bool TSIStationReader::PortHungUp() const
{
#ifdef Q_OS_UNIX
    pollfd descriptor { int(fPort.handle()), POLLIN, 0 };
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return true;
#endif
}

void TSIStationReader::PortError(QSerialPort::SerialPortError aError)
{
    if (!fPort.isOpen())
        return;
    if (aError == QSerialPort::ResourceError || (aError == QSerialPort::ReadError && PortHungUp()))
        ConnectionLost();
}

void TSIStationReader::ConnectionLost()
{
    fLastErrorText = tr("The station on %1 is no longer connected.").arg(PortName());
    if (ProgramLogger)
        ProgramLogger->Error(QStringLiteral("SportIdent station on %1 lost").arg(PortName()));
    PortOpenTimer.stop();
    fPort.close();
    fDecoder.Clear();
    emit OnConnectionLost();
}
