/*
 * Holds the field definitions by name, ignoring case, and works out the table to write.
 */
#include "dm/FormDefinicao.h"

#include "fields/Dicionario.h"

#include <QRegularExpression>

// The dictionary entry counts only when the field is first named; later calls return the existing
// definition and ignore it. An unknown entry throws before the list changes.
TnDefinicao& TnFormDefinicao::campo(const QString& nome, const QString& dicionario) {
    for (auto& d : m_campos)
        if (d->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return *d;
    auto d = std::make_unique<TnDefinicao>(dicionario.isEmpty() ? TnDefinicao() : TnDicionario::NovaDefinicao(nome, dicionario));
    d->nome = nome.toUpper();
    m_campos.push_back(std::move(d));
    return *m_campos.back();
}

const TnDefinicao* TnFormDefinicao::find(const QString& nome) const {
    for (const auto& d : m_campos)
        if (d->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

QString TnFormDefinicao::tabelaGravacao() const {
    if (!tabela.isEmpty())
        return tabela.toUpper();
    // Takes the first match: "Select t_t.A from Tabela t_t" gives TABELA.
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}
