#pragma once
// The users' posting window: per company, CFGEMPRESARUK.DATAINICIALLCTOUSU to DATAFINALLCTOUSU.
// A session user may post only on dates inside it, unless he holds the right of the area:
// "DireitoLctoRuk" for the asset module, "DireitoLctoCtb" for what goes to accounting.
// No configuration row, or an empty end, leaves that side open. The window is the company's:
// the establishment is taken for the callers' sake and does not narrow it.
#include <QDate>
#include <QString>

class TnClientDataSet;

namespace DireitoUsuario {
inline QString LctoRuk() { return QStringLiteral("DireitoLctoRuk"); }
inline QString LctoCtb() { return QStringLiteral("DireitoLctoCtb"); }
}  // namespace DireitoUsuario

// Texts of the window process, each with the company's code and name.
QString nLuxSDefLimitesEmpNaoConfigurada(int codigoEmpresa, const QString& nomeEmpresa);
QString nLuxSDefLimitesDatasForaintervalo(int codigoEmpresa, const QString& nomeEmpresa);

class TnControleUsuario {
public:
    struct Janela {
        QDate inicial, final_;
        bool definida() const { return inicial.isValid() || final_.isValid(); }
        bool contem(const QDate& d) const { return (!inicial.isValid() || d >= inicial) && (!final_.isValid() || d <= final_); }
    };
    Janela JanelaEmpresa(int codigoEmpresa) const;

    // Empty when the session's user may post from `inicial` to `final` in the company (inside the
    // window, or holding the right); otherwise the reason. With `levantar` the reason is raised.
    QString VerificarLimiteUsuarioCtb(int codigoEmpresa, int codigoEstab, const QDate& inicial, const QDate& final_, bool levantar) const;
    QString VerificarLimiteUsuarioLctoRuk(int codigoEmpresa, int codigoEstab, const QDate& inicial, const QDate& final_, bool levantar) const;
    // Raises EnField on `campo` when its date lies outside the window and the user lacks
    // "DireitoLctoRuk". The company is the row's CODIGOEMPRESA, else the session's company
    // (detail rows keyed by the asset carry none). An empty date is left to the required check.
    void ValidarAcaoUsuarioRuk(TnClientDataSet& ds, const QString& campo) const;

    // Whether the session's user holds the right (administrators hold every right).
    bool PossuiDireito(const QString& direito) const;

private:
    QString verificar(const QString& direito, int codigoEmpresa, const QDate& inicial, const QDate& final_, bool levantar) const;
};

TnControleUsuario& ControleUsuario();
