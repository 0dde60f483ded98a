// Runs one command without blocking the thread it lives on: the program with its
// argument list through QProcess, ended when it outlives its time-out. Whatever
// happens (exit, not found, time-out, crash), finished() reports it exactly once.
#pragma once

#include "command.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <chrono>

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
    void report(CommandResult result);

    Command command;
    std::chrono::milliseconds timeout;
    QProcess process;
    QTimer deadline;
    QElapsedTimer clock;
    bool timedOut = false;
    bool reported = false;
};
