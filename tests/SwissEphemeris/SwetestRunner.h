#pragma once
// Runs the Debian swetest program (an independent client of the same library) with explicit
// arguments and reads its comma-separated rows. Every run names the data folder; a run in which the
// library fell back to its Moshier ephemeris fails the calling test, so two Moshier answers can
// never agree with each other unnoticed.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace SwetestRunner {

inline const char* Program = "/usr/bin/swetest";

// One printed number with the tolerance of its last printed digit (half a unit).
struct Printed {
    double Value = 0.0;
    double LastDigit = 0.0;
};

inline Printed ParsePrinted(const std::string& text) {
    Printed p;
    p.Value = std::stod(text);
    const auto dot = text.find('.');
    const auto decimals = dot == std::string::npos ? 0 : text.size() - dot - 1;
    p.LastDigit = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
    return p;
}

inline std::string Number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The rows of swetest's output, each split at commas with blank fields dropped.
inline std::vector<std::vector<std::string>> Run(const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromLatin1(Program), arguments);
    const bool finished = process.waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(finished) << "swetest " << arguments.join(' ').toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(out.contains("Moshier") || out.contains("warning") || err.contains("Moshier"))
        << "swetest did not read the data files: swetest " << arguments.join(' ').toStdString() << "\n"
        << out.toStdString() << err.toStdString();
    std::vector<std::vector<std::string>> rows;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        std::vector<std::string> fields;
        for (const QString& field : line.split(',')) {
            const QString trimmed = field.trimmed();
            if (!trimmed.isEmpty()) fields.push_back(trimmed.toStdString());
        }
        if (!fields.empty()) rows.push_back(std::move(fields));
    }
    return rows;
}

} // namespace SwetestRunner
