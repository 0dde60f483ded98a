// Runs one command without blocking the thread it lives on: the program with its
// argument list, ended when it outlives its time-out. Whatever happens (exit, not
// found, time-out, crash), finished() reports it exactly once. The program is started
// with posix_spawn, which does not copy the calling process the way fork does: in a
// window of 100 MB that copy held the event loop up for 5 to 40 ms per command.
#pragma once

#include "command.h"
#include "common/descriptor.h"
#include "common/process_handle.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <memory>

class CommandRun : public QObject
{
    Q_OBJECT
  public:
    // Starts the command from the event loop, so finished() never comes during this
    // call. After finished() the object deletes itself.
    CommandRun(const Command &command, std::chrono::milliseconds timeout,
               QObject *parent = nullptr);
    // A run still going when its owner goes (the program quits) is killed.
    ~CommandRun() override;

    // Runs a command and calls done with its result on context's thread; done is not
    // called when context is gone first.
    template <typename Done>
    static void start(const Command &command, std::chrono::milliseconds timeout, QObject *context,
                      Done done)
    {
        auto *run = new CommandRun(command, timeout, context);
        QObject::connect(run, &CommandRun::finished, context, done);
    }

  signals:
    void finished(const CommandResult &result);

  private:
    void begin();
    // Reads what the program has printed so far into the bytes of that stream.
    void readStream(int stream);
    void end();
    void report(const CommandResult &result);

    Command command;
    std::chrono::milliseconds timeout;
    ProcessHandle process;
    bool reaped = false;
    // Standard output and standard error, read as they come: a program blocks once it
    // has filled a pipe.
    Descriptor streams[2];
    QByteArray printed[2];
    std::unique_ptr<QSocketNotifier> readable[2];
    // The end, told by the process's pidfd, or looked for every few ms without one.
    std::unique_ptr<QSocketNotifier> ended;
    QTimer endLook;
    QTimer deadline;
    QElapsedTimer clock;
    bool timedOut = false;
    bool reported = false;
};
