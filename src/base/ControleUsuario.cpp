/*
 * Decides whether the session's user may post on given dates, by comparing them with the company's
 * window and, if they fall outside, looking for an overriding right. The public checks differ in
 * the right they pass to verificar and in how they report: a returned text, an nException, or an
 * EnField tied to a dataset field. The window is read from the database at each check,
 * independently of the ControleRuk cache.
 */
#include "base/ControleUsuario.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "session/Usuarios.h"

namespace {

QString texto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("(sem limite)"); }

QString mensagemForaDaJanela(const TnControleUsuario::Janela& j) {
    return QStringLiteral("Usuário sem permissão para lançar fora do período definido para lançamentos: de %1 a %2.")
        .arg(texto(j.inicial), texto(j.final_));
}

}  // namespace

QString nLuxSDefLimitesEmpNaoConfigurada(int codigoEmpresa, const QString& nomeEmpresa) {
    return QStringLiteral("Empresa %1 - %2 não configurada no módulo Patrimônio; limites não definidos.")
        .arg(codigoEmpresa)
        .arg(nomeEmpresa.trimmed());
}

QString nLuxSDefLimitesDatasForaintervalo(int codigoEmpresa, const QString& nomeEmpresa) {
    return QStringLiteral("Empresa %1 - %2: as datas informadas estão fora do exercício social; limites não definidos.")
        .arg(codigoEmpresa)
        .arg(nomeEmpresa.trimmed());
}

TnControleUsuario::Janela TnControleUsuario::JanelaEmpresa(int codigoEmpresa) const {
    Janela j;
    const QVariant v = Sessao::atual().nDMConexao().PegarValorCampo(
        QStringLiteral("CFGEMPRESARUK"), QStringLiteral("DATAINICIALLCTOUSU, DATAFINALLCTOUSU"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa"), {{QStringLiteral("pCodigoEmpresa"), codigoEmpresa}});
    const QVariantList l = v.toList();
    // Anything but the pair of values leaves both dates invalid, which verificar treats as no
    // window.
    if (l.size() == 2) {
        j.inicial = l.at(0).toDate();
        j.final_ = l.at(1).toDate();
    }
    return j;
}

bool TnControleUsuario::PossuiDireito(const QString& direito) const {
    Sessao& s = Sessao::atual();
    return Direitos::podeExecutar(s.nDMConexao(), s.usuario(), direito);
}

QString TnControleUsuario::verificar(const QString& direito, int codigoEmpresa, const QDate& inicial, const QDate& final_, bool levantar) const {
    const Janela j = JanelaEmpresa(codigoEmpresa);
    // Without a window nobody is restricted, so the right is not looked up.
    if (!j.definida())
        return {};
    // An invalid date is skipped, so one end can be checked alone. Testing the two ends is enough
    // for the whole range, as the window has no gaps: with a window of 1-31 March, 20 March to 5
    // April fails on its end.
    const bool dentro = (!inicial.isValid() || j.contem(inicial)) && (!final_.isValid() || j.contem(final_));
    // The right is consulted only when the dates do not fit, which spares the lookup otherwise.
    if (dentro || PossuiDireito(direito))
        return {};
    const QString msg = mensagemForaDaJanela(j);
    if (levantar)
        throw nException(msg);
    return msg;
}

QString TnControleUsuario::VerificarLimiteUsuarioCtb(int codigoEmpresa, int codigoEstab, const QDate& inicial, const QDate& final_,
                                                     bool levantar) const {
    Q_UNUSED(codigoEstab);
    return verificar(DireitoUsuario::LctoCtb(), codigoEmpresa, inicial, final_, levantar);
}

QString TnControleUsuario::VerificarLimiteUsuarioLctoRuk(int codigoEmpresa, int codigoEstab, const QDate& inicial, const QDate& final_,
                                                         bool levantar) const {
    Q_UNUSED(codigoEstab);
    return verificar(DireitoUsuario::LctoRuk(), codigoEmpresa, inicial, final_, levantar);
}

void TnControleUsuario::ValidarAcaoUsuarioRuk(TnClientDataSet& ds, const QString& campo) const {
    TnField& f = ds.FieldByName(campo);
    if (f.IsNull())
        return;
    const QDate data = f.AsDate();
    if (!data.isValid())
        return;
    int empresa = 0;
    if (TnField* e = ds.FindField(QStringLiteral("CODIGOEMPRESA")); e && !e->IsNull())
        empresa = e->AsInteger();
    // A company of 0 counts as missing, like an absent or null column; the session's company is
    // tried first, then its active company.
    if (empresa == 0)
        empresa = Sessao::atual().codigoEmpresa();
    if (empresa == 0)
        empresa = Sessao::atual().codigoEmpresaAtiva();
    // The text is asked for rather than raised, so that the exception can carry the field.
    const QString msg = verificar(DireitoUsuario::LctoRuk(), empresa, data, data, false);
    if (!msg.isEmpty())
        throw EnField(&f, msg);
}

TnControleUsuario& ControleUsuario() {
    static TnControleUsuario c;
    return c;
}
