#pragma once
// The application object of a UI benchmark that can say where its UI thread's time went. With
// ORRIVEL_BENCH_TRACE_MS=N in the environment it writes to stderr every event delivery (outermost
// only) that took N milliseconds or more: receiver class and name, event type, milliseconds. The
// stretches between events (a benchmark's own synchronous steps) do not pass through here: a
// benchmark marks those with TraceStep.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>

#include <cstdio>

namespace BenchLoop {

class TracingApplication final : public QApplication {
public:
    TracingApplication(int& argc, char** argv)
        : QApplication(argc, argv), m_thresholdMs(qEnvironmentVariableIntValue("ORRIVEL_BENCH_TRACE_MS")) {}

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_thresholdMs <= 0 || m_depth > 0) return Deliver(receiver, event);
        const int type = event->type();
        const QByteArray receiverClass = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray("-");
        const QString receiverName = receiver ? receiver->objectName() : QString();
        QElapsedTimer took;
        took.start();
        const bool result = Deliver(receiver, event);
        const double ms = static_cast<double>(took.nsecsElapsed()) / 1e6;
        if (ms >= m_thresholdMs) {
            const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            std::fprintf(stderr, "[event] %7.2f ms  %s '%s'  %s(%d)\n", ms, receiverClass.constData(),
                         qPrintable(receiverName), typeName ? typeName : "?", type);
        }
        return result;
    }

private:
    bool Deliver(QObject* receiver, QEvent* event) {
        struct Depth {
            int& depth;
            explicit Depth(int& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } nested(m_depth);
        return QApplication::notify(receiver, event);
    }

    int m_thresholdMs;
    int m_depth = 0;
};

// Writes a benchmark's own step with the milliseconds since `since` to stderr while tracing.
inline void TraceStep(const char* step, const QElapsedTimer& since) {
    if (qEnvironmentVariableIntValue("ORRIVEL_BENCH_TRACE_MS") <= 0) return;
    std::fprintf(stderr, "[step]  %7.2f ms  %s\n", static_cast<double>(since.nsecsElapsed()) / 1e6, step);
}

} // namespace BenchLoop
