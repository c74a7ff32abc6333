/*
 * Reads a company's nine masks in one query, picks the group a classification belongs to and
 * shapes typed text to a mask. A caller goes through them in that order: masks, group, then the
 * fit of the text against the mask of that group.
 */
#include "suite/MascaraClassificacao.h"

#include "core/Utils.h"
#include "db/Connection.h"

namespace Suite {

QStringList MascarasEmpresa(Connection& conn, const QString& tabelaCfg, int empresa) {
    QStringList colunas;
    for (int i = 1; i <= 9; ++i)
        colunas << QStringLiteral("MASCGRUPO%1").arg(i);
    const QVariant v = conn.PegarValorCampo(tabelaCfg, colunas.join(QStringLiteral(", ")), QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"),
                                            {{QStringLiteral("pCodigoEmpresa"), empresa}});
    // A missing row yields no values and so an empty list, while a null mask in an existing row
    // becomes empty text and keeps its position.
    QStringList r;
    for (const QVariant& m : v.toList())
        r << m.toString().trimmed();
    return r;
}

int GrupoClassificacao(const QString& classificacao) {
    const QString t = classificacao.trimmed();
    // digitValue gives -1 for a character that is no digit, so "A1" and "0.1" both end in group 1,
    // and "5.01" in group 5.
    const int n = t.isEmpty() ? 0 : t.at(0).digitValue();
    return n >= 1 && n <= 9 ? n : 1;
}

std::optional<QString> AjustarClassificacao(const QString& mascara, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || !ValidarMascaraPlanoContas(mascara))
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return std::nullopt;
    const QStringList larguras = mascara.split(QLatin1Char('.'));
    if (t.contains(QLatin1Char('.'))) {
        // Each typed level may be shorter than its mask level but not empty, so "1..2" is refused.
        const QStringList partes = t.split(QLatin1Char('.'));
        if (partes.size() > larguras.size())
            return std::nullopt;
        for (qsizetype i = 0; i < partes.size(); ++i)
            if (partes.at(i).isEmpty() || partes.at(i).size() > larguras.at(i).size())
                return std::nullopt;
    } else {
        // Takes off whole level widths until nothing is left. With mask "9.9.99", "1101" goes 3,
        // 2, 0 and fits; "110" goes 2, 1, -1 and is refused.
        qsizetype resto = t.size();
        for (const QString& l : larguras) {
            if (resto <= 0)
                break;
            resto -= l.size();
        }
        if (resto != 0)  // digits beyond the mask, or a last level cut short
            return std::nullopt;
    }
    return FormatarClassificacao(mascara, t);
}

}  // namespace Suite
