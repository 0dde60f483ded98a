// Captures of what the program and the processes it starts write to standard output
// (what the program prints) and to standard error (what shells and stand-ins say).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

// Collects everything written to the stream's file descriptor while it lives;
// processes started meanwhile write into the capture too.
class StreamCapture
{
  public:
    explicit StreamCapture(FILE *stream);
    ~StreamCapture();
    StreamCapture(const StreamCapture &) = delete;
    StreamCapture &operator=(const StreamCapture &) = delete;

    // What was written so far; the capture goes on.
    QByteArray text() const;

  private:
    FILE *stream;
    QTemporaryDir dir;
    QString fileName;
    int savedFd = -1;
};

class StdoutCapture : public StreamCapture
{
  public:
    StdoutCapture() : StreamCapture(stdout) {}
};

class StderrCapture : public StreamCapture
{
  public:
    StderrCapture() : StreamCapture(stderr) {}
};

// The lines of what was printed, without their line feeds.
QStringList lines(const QByteArray &printed);
