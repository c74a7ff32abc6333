/*
 * Gives settings of an establishment by name, either from columns of ESTAB or from readers that
 * other code registers, and converts them to the type asked for. The typed methods call Valor,
 * which checks the name, then the cache, and only then reads the source. The readers form one
 * table shared by all instances, while the cache belongs to the instance and lasts until Refresh
 * or a change of connection.
 */
#include "suite/ControleEstab.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "db/Connection.h"

namespace {

const QStringList& colunasEstab() {
    static const QStringList c{QStringLiteral("USACONTABILIDADE"), QStringLiteral("DATAINICIALEXERC"), QStringLiteral("DATAFINALEXERC"),
                               QStringLiteral("UTILCENTROCUSTO"),  QStringLiteral("UTILLOCALFISICO"),  QStringLiteral("APELIDOESTAB"),
                               QStringLiteral("INSCRFEDERAL"),     QStringLiteral("NOMEESTAB"),        QStringLiteral("ATIVO")};
    return c;
}

QHash<QString, TnDMControleEstab::Leitor>& leitores() {
    // Created on the first call, so a static object elsewhere can register a reader during
    // start-up, whatever order the source files are initialised in.
    static QHash<QString, TnDMControleEstab::Leitor> l;
    return l;
}

// Accepts the listed spellings in any case and with spaces around them, so " sim " is true; other
// text, such as "N" or "2", is false, and so is null.
bool verdadeiro(const QVariant& v) {
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed().toUpper();
    return t == u"1" || t == u"S" || t == u"T" || t == u"TRUE" || t == u"SIM";
}

}  // namespace

// A second registration under a name replaces the first. Valor trims the name it looks up and this
// does not, so `nome` must come without spaces around it.
void TnDMControleEstab::RegistrarConfiguracao(const QString& nome, Leitor leitor) { leitores().insert(nome.toUpper(), std::move(leitor)); }

void TnDMControleEstab::RemoverConfiguracao(const QString& nome) { leitores().remove(nome.toUpper()); }

QVariant TnDMControleEstab::Valor(int empresa, int estab, const QString& nome) {
    Connection& conn = Sessao::atual().nDMConexao();
    if (m_conexao != &conn) {
        m_cache.clear();
        m_conexao = &conn;
    }
    const QString coluna = nome.trimmed().toUpper();
    const bool daTabela = colunasEstab().contains(coluna);
    const auto leitor = leitores().constFind(coluna);
    // Tested before the cache, so a setting whose reader was removed throws even while an old
    // value is still cached.
    if (!daTabela && leitor == leitores().cend())
        throw nException(QStringLiteral("Configuração de estabelecimento \"%1\" desconhecida.").arg(nome));
    const QString chave = QStringLiteral("%1|%2|%3").arg(empresa).arg(estab).arg(coluna);
    const auto it = m_cache.constFind(chave);
    if (it != m_cache.cend())
        return *it;
    QVariant v;
    // A column of ESTAB goes before a reader registered under the same name.
    if (daTabela) {
        // One read brings every column of the establishment.
        const QVariantList linha = conn.PegarValorCampo(QStringLiteral("ESTAB"), colunasEstab().join(QStringLiteral(", ")),
                                                        QStringLiteral("CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab"),
                                                        {{QStringLiteral("pEmpresa"), empresa}, {QStringLiteral("pEstab"), estab}})
                                       .toList();
        // A missing establishment gives an empty list, so null is cached for each column and later
        // lookups do not query again until Refresh. The keys must be built exactly as `chave` is,
        // or the value returned below would not be found.
        for (int i = 0; i < colunasEstab().size(); ++i)
            m_cache.insert(QStringLiteral("%1|%2|%3").arg(empresa).arg(estab).arg(colunasEstab().at(i)),
                           i < linha.size() ? linha.at(i) : QVariant());
        return m_cache.value(chave);
    }
    // The iterator still points into the shared table here, so a reader must not register or
    // remove settings while it runs.
    v = (*leitor)(conn, empresa, estab);
    m_cache.insert(chave, v);
    return v;
}

bool TnDMControleEstab::AsBoolean(int empresa, int estab, const QString& nome) { return verdadeiro(Valor(empresa, estab, nome)); }

QDateTime TnDMControleEstab::AsDateTime(int empresa, int estab, const QString& nome) {
    const QVariant v = Valor(empresa, estab, nome);
    if (v.isNull())
        return {};
    // A plain date becomes the start of that day.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString t = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    // Text with a time that is not ISO still gives its date: "2024-05-01 08h30" becomes the start
    // of 2024-05-01. If those ten characters are no date either, the result is invalid.
    if (!d.isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate).startOfDay();
    return d;
}

QString TnDMControleEstab::AsString(int empresa, int estab, const QString& nome) {
    const QVariant v = Valor(empresa, estab, nome);
    return v.isNull() ? QString() : v.toString();
}

int TnDMControleEstab::AsInteger(int empresa, int estab, const QString& nome) {
    const QVariant v = Valor(empresa, estab, nome);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    // Text that is not a whole number goes through double and loses its fraction, so "12.9" gives
    // 12.
    return ok ? n : int(v.toDouble());
}

double TnDMControleEstab::AsFloat(int empresa, int estab, const QString& nome) {
    const QVariant v = Valor(empresa, estab, nome);
    return v.isNull() ? 0.0 : v.toDouble();
}

void TnDMControleEstab::Refresh() { m_cache.clear(); }

TnDMControleEstab& ControleEstab() {
    static TnDMControleEstab c;
    return c;
}
