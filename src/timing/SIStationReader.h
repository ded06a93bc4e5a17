#pragma once

#include "core/evaluation/SICardData.h"
#include "timing/SIByteDecoder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <deque>
#include <memory>

// Talks to a SportIdent master station on a serial port: finds it by probing at 38400 and then
// 4800 baud, asks for the memory of every SI-Card 5 and SI-Card 6 put into it, checks and decodes
// the answer and hands the card on through OnCardRead. It does not acknowledge cards: the handler
// of OnCardRead sends SendACK().
//
// The port is never left at a speed the station did not answer at: any frame of the station (a
// card inserted during the probe, say) ends the probe at the speed it came at, as the probe answer
// does. When the station answers at neither speed the port stays open at 38400 baud, and the first
// frame that arrives then still counts as the answer.
//
// Everything runs on the thread that owns the reader. Cards are handed on with a queued call, one
// at a time and in the order read: a handler that opens a modal dialog keeps the port read (its
// event loop delivers the bytes), and a card read meanwhile is handed on after the handler returns.
// The card passed to OnCardRead lives only while the handler runs; a handler that needs it later
// copies it.
//
// A card the station reported inserted but that is not handed on (refused, or its memory never
// came whole) is told through OnCardRefused, in the same order as the cards, and never
// acknowledged: the station keeps it, and the runner inserts it again.
class TSIStationReader : public QObject
{
    Q_OBJECT
public:
    static constexpr int ProbeStepMs = 300;
    static constexpr int StaleBufferMs = 1000;

    // Why a card the station reported was not handed on.
    enum class TCardRefusal {
        TooManyPunches, // an SI-Card 6 reporting more than 68 punches (one set to 192 punches, say)
        NotRead, // its memory never came whole: a checksum that never matched, or nothing at all
    };
    Q_ENUM(TCardRefusal)

    explicit TSIStationReader(QObject* aParent = nullptr);
    ~TSIStationReader() override;

    // The device: a name such as "ttyUSB0" or a path such as "/dev/pts/3".
    void SetPortName(const QString& aPortName) { fPort.setPortName(aPortName); }
    QString PortName() const { return fPort.portName(); }

    // Starts (or restarts) the probe: ends with OnReaderOpened, or with OnReadedFailOpen when the
    // port cannot be opened or the station answers at neither speed.
    void OpenReader();
    void Close();
    bool IsOpen() const { return fPort.isOpen(); }
    bool StationConnectionOK() const { return mStationConnectionOK; }
    qint32 BaudRate() const { return fPort.baudRate(); }
    // The port's error text after OnReadedFailOpen or OnConnectionLost.
    QString LastErrorText() const { return fLastErrorText; }
    // Bytes held that form no message yet.
    int BufferSize() const { return fDecoder.BufferSize(); }

    // Writes the acknowledgement to the port at once.
    void SendACK();
    void SendData(const std::uint8_t* aData, int aCount);

signals:
    void OnCardRead(const TSICardData& Card5Data);
    void OnReaderOpened();
    void OnReadedFailOpen();
    // The handler of OnCardRead failed: the station may have been acknowledged already, so the
    // organiser must learn that this card was not processed.
    void OnCardFailed(const QString& aCardNumber, const QString& aMessage);
    // The open port went away (a station unplugged): the port is closed, once; OpenReader tries
    // again.
    void OnConnectionLost();
    // A card was put in and not handed on through OnCardRead; nothing was acknowledged. The card
    // number where its memory gives it, else empty.
    void OnCardRefused(const QString& aCardNumber, TSIStationReader::TCardRefusal aReason);

private:
    void PortOpenTimerTick();
    void ResetBufferTimerTick();
    void ReceiveData();
    void HandleMessage(TSIMessage aMessage);
    void StationAnswered();
    void DeliverCards();
    void RefuseCard(const QString& aCardNumber, TCardRefusal aReason);
    bool SetSpeedAndOpen(qint32 aBaudRate);
    void FailOpen();
    void PortError(QSerialPort::SerialPortError aError);
    bool PortHungUp() const;
    void ConnectionLost();

    QSerialPort fPort;
    TSIByteDecoder fDecoder;
    QTimer ResetBufferTimer;
    QTimer PortOpenTimer;
    QElapsedTimer fLastReceiveData;
    int PortOpenMode = 0;
    bool mStationConnectionOK = false;
    QString fLastErrorText;

    // A card to hand on, or a card refused (no Card), in the order read.
    struct TPendingCard
    {
        std::unique_ptr<TSICardData> Card;
        QString CardNumber;
        TCardRefusal Refusal = TCardRefusal::NotRead;
    };
    std::deque<TPendingCard> fPendingCards;
    bool fDelivering = false;
};
