#pragma once

#include "test_support/LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace test_support {

// Base fixture of tests that look at what the code logged. The captured lines
// are printed when a test fails, so a failure shows what the code said.
class LogCapturingTest : public ::testing::Test
{
protected:
    void SetUp() override { m_capture = std::make_unique<LogCapture>(); }

    void TearDown() override
    {
        if (HasFailure() && !m_capture->lines().isEmpty())
            std::fprintf(stderr, "Captured log lines:\n%s", qPrintable(m_capture->dump()));
        m_capture.reset();
    }

    LogCapture &logs() { return *m_capture; }

    int criticalCount() const { return int(m_capture->linesOfType(QtCriticalMsg).size()); }

    int criticalCountStartingWith(const QString &prefix) const
    {
        return m_capture->countStartingWith(QtCriticalMsg, prefix);
    }

    // A folder that lives as long as the test.
    QString tempPath()
    {
        if (!m_tempDir)
            m_tempDir = std::make_unique<QTemporaryDir>();
        return m_tempDir->path();
    }

private:
    std::unique_ptr<LogCapture> m_capture;
    std::unique_ptr<QTemporaryDir> m_tempDir;
};

} // namespace test_support
