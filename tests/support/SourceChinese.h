#pragma once
// Our Chinese compiled from translate/lang_Chinese.ts as it stands, installed while the object lives: a text whose
// entry differs from the code stays English and shows up.
#include <QString>
#include <QTemporaryDir>
#include <QTranslator>

class SourceChinese
{
public:
    SourceChinese() = default;
    SourceChinese(const SourceChinese&) = delete;
    SourceChinese& operator=(const SourceChinese&) = delete;
    ~SourceChinese();

    // Empty once installed, else why it is not.
    QString install();

private:
    QTemporaryDir m_dir;
    QTranslator m_translator;
    bool m_installed = false;
};
