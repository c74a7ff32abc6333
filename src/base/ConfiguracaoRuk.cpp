/*
 * Serves configuration reads from a map filled by ler(), so the typed getters never query the
 * database themselves. There are two separate caches, the shared one behind ControleRuk() and the
 * one inside the lazily created TnRukControleConfiguracao, each with its own current company. A
 * company must be set before the getters mean anything, and a saved change shows up only after a
 * refresh.
 */
#include "base/ConfiguracaoRuk.h"

#include "core/Sessao.h"
#include "db/Connection.h"
#include "suite/ControleEstab.h"

namespace {

const QString kTabela = QStringLiteral("CFGEMPRESARUK");

// Held in a function-local static so that a refresh can test whether the object exists without
// creating it.
std::unique_ptr<TnRukControleConfiguracao>& controleConfiguracao() {
    static std::unique_ptr<TnRukControleConfiguracao> c;
    return c;
}

int& ostrel() {
    static int v = -1;  // -1: not read from the environment yet
    return v;
}

}  // namespace

void TnUtilCFGRuk::SetCodigoEmpresa(int empresa) {
    // The m_lido test lets company 0 be loaded too, since m_empresa already starts at 0.
    if (m_lido && empresa == m_empresa)
        return;
    m_empresa = empresa;
    ler();
}

void TnUtilCFGRuk::Refresh() { ler(); }

void TnUtilCFGRuk::Limpar() {
    m_empresa = 0;
    m_lido = false;
    m_existe = false;
    m_valores.clear();
}

void TnUtilCFGRuk::ler() {
    // Cleared before the query: if that throws, m_lido stays false and the next SetCodigoEmpresa
    // tries again even for the same company.
    m_existe = false;
    m_valores.clear();
    m_lido = false;
    Connection& conn = Sessao::atual().nDMConexao();
    // The table belongs to the configuration library; without it no company is configured.
    if (conn.tableExists(kTabela)) {
        const auto ds = conn.ExecutarSQL(QStringLiteral("SELECT * FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = :pCodigoEmpresa"),
                                         {{QStringLiteral("pCodigoEmpresa"), m_empresa}});
        if (!ds->IsEmpty()) {
            m_existe = true;
            for (int i = 0; i < ds->FieldCount(); ++i)
                m_valores.insert(ds->columns().at(i).toUpper(), ds->ValueAt(0, i));
        }
    }
    m_lido = true;
}

QVariant TnUtilCFGRuk::Valor(const QString& coluna) const { return m_valores.value(coluna.toUpper()); }

QDate TnUtilCFGRuk::data(const QString& coluna) const {
    const QVariant v = Valor(coluna);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Only the date part of ISO text is parsed: "2024-03-15 08:30:00" is cut to "2024-03-15".
    if (v.metaType().id() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

int TnUtilCFGRuk::inteiro(const QString& coluna, int padrao) const {
    const QVariant v = Valor(coluna);
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    // Null, blank or non-numeric text fails the conversion and gives the default.
    return ok ? i : padrao;
}

TnUtilCFGRuk& ControleRuk() {
    static TnUtilCFGRuk cache;
    return cache;
}

bool ChecarConfiguracaoRuk(int empresa) {
    TnUtilCFGRuk& cfg = ControleRuk();
    cfg.SetCodigoEmpresa(empresa);
    // Forces a read even when the cache already held this company, so the answer follows the
    // table.
    cfg.Refresh();
    return cfg.Configurado() && cfg.DataInicialExerc().isValid() && cfg.DataFinalExerc().isValid();
}

void AtualizarConfiguracaoRuk() {
    ControleRuk().Refresh();
    ControleEstab().Refresh();  // the older model reads the same settings by name
    if (auto& c = controleConfiguracao())
        c->Refresh();
}

TnRukControleConfiguracao& ControleConfiguracaoRuk() {
    auto& c = controleConfiguracao();
    if (!c)
        c = std::make_unique<TnRukControleConfiguracao>();
    return *c;
}

void ControleConfiguracaoRukDestroy() { controleConfiguracao().reset(); }

bool EhOstrel() {
    int& v = ostrel();
    if (v < 0)
        v = qEnvironmentVariable("RUK_OSTREL").trimmed() == QLatin1String("1") ? 1 : 0;
    return v == 1;
}

void SetEhOstrel(bool ativo) { ostrel() = ativo ? 1 : 0; }
