#pragma once
// Every screen test keeps a picture of what it showed and checks that accented text can render.
#include <QDir>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

// Saves the widget's picture as <temp>/ruk-gui/<name>.png and checks the font has 'ç' and 'ã'.
inline void salvarImagem(QWidget& w, const QString& nome) {
    const QString pasta = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("ruk-gui"));
    QDir().mkpath(pasta);
    w.ensurePolished();
    const QPixmap p = w.grab();
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p.save(QDir(pasta).filePath(nome + QStringLiteral(".png"))));
    const QFontMetrics fm(w.font());
    EXPECT_TRUE(fm.inFont(QChar(u'ç')));
    EXPECT_TRUE(fm.inFont(QChar(u'ã')));
}

inline QString nomeDoTeste() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromLatin1(info->test_suite_name()).replace(u'/', u'_') + u'_' + QString::fromLatin1(info->name()).replace(u'/', u'_');
}
