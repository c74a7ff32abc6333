// What a parameter is called on screens and in messages, and which items stand for the session's
// company and establishment.
#include "fields/Dicionario.h"
#include "fields/Rotulos.h"
#include "process/PowerParam.h"

namespace {

// The alias without its leading "p" (pDataInicial -> DataInicial).
QString semPrefixo(const QString& alias) {
    const QString a = alias.trimmed();
    return a.size() > 1 && (a.at(0) == u'p' || a.at(0) == u'P') && a.at(1).isUpper() ? a.mid(1) : a;
}

// "DataBaixaBem" -> "Data Baixa Bem": the last resort, so that no alias ever shows.
QString emPalavras(const QString& alias) {
    const QString a = semPrefixo(alias);
    QString out;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar c = a.at(i);
        if (c == u'_') {
            out += u' ';
            continue;
        }
        const bool novaPalavra = i > 0
                                 && ((c.isUpper() && !a.at(i - 1).isUpper() && a.at(i - 1) != u'_') || (c.isDigit() && !a.at(i - 1).isDigit()));
        if (novaPalavra && !out.endsWith(u' '))
            out += u' ';
        out += out.isEmpty() || out.endsWith(u' ') ? c.toUpper() : c;
    }
    return out.simplified();
}

bool mesmoNome(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

QString TnkxParamItem::Rotulo() const {
    if (!caption.trimmed().isEmpty())
        return caption;
    if (!dicionario.isEmpty())
        if (const auto d = TnDicionario::Entrada(dicionario); d && !d->label.trimmed().isEmpty())
            return d->label;
    if (const QString comum = nRotulos::DoNome(semPrefixo(m_alias)); !comum.isEmpty())
        return comum;
    return emPalavras(m_alias);
}

bool TnkxParamItem::NomeiaEmpresa() const {
    return mesmoNome(dicionario, "CODIGOEMPRESA") || (dicionario.isEmpty() && mesmoNome(m_alias, "pCodigoEmpresa"));
}

// By its entry only: an establishment item without one is a destination ("Filial Destino"), not the session's.
bool TnkxParamItem::NomeiaEstab() const { return mesmoNome(dicionario, "CODIGOESTAB"); }

void TnkxPowerParam::PreencherEmpresa(int empresa, int estab, const QStringList& exceto) {
    const auto dado = [&exceto](const TnkxParamItem& item) {
        for (const QString& a : exceto)
            if (a.compare(item.alias(), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // An establishment belongs to its company: none is filled in when the company was given as another.
    for (TnkxParamItem* item : ItensOrdenados())
        if (item->NomeiaEmpresa() && dado(*item) && item->AsInteger() != empresa)
            estab = 0;
    for (TnkxParamItem* item : ItensOrdenados()) {
        if (item->selecaoMultipla || dado(*item))
            continue;
        int valor = 0;
        if (item->NomeiaEmpresa())
            valor = empresa;
        else if (item->NomeiaEstab())
            valor = estab;
        if (valor <= 0)
            continue;
        item->Digitar(QString::number(valor));
        item->Sair();
    }
}
