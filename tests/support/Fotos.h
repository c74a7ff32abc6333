#pragma once
// Pictures of screens: saved beside the test's files, checked for accented glyphs, and copied into
// RUK_SALVAR_TELAS when set (how docs/screenshots is refreshed).
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

inline void SalvarFoto(QWidget& w, const QDir& pasta, const QString& nome, QSize tamanho = {1000, 640}) {
    w.resize(tamanho);
    const QPixmap p = w.grab();
    EXPECT_FALSE(p.isNull());
    EXPECT_TRUE(p.save(pasta.filePath(nome + QStringLiteral(".png"))));
    const QFontMetrics fm(w.font());
    EXPECT_TRUE(fm.inFont(u'ç'));
    EXPECT_TRUE(fm.inFont(u'ã'));
    const QString docs = qEnvironmentVariable("RUK_SALVAR_TELAS");
    if (!docs.isEmpty())
        p.save(QDir(docs).filePath(nome + QStringLiteral(".png")));
}
