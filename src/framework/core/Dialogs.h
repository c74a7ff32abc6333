#pragma once
// The person behind the screen, as a service: the rules ask through this and never touch a widget.
// Implementations: the Qt one (the desktop program), a scripted one (tests) and the job runner's.
#include <QString>
#include <QStringList>

class TnkxPowerParam;
class TnClientDataSet;

enum class TipoDialogo { Confirmacao, Aviso, Informacao, Erro };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows `texto` with the caller's button captions; gives the 0-based index of the button pressed.
    virtual int nMessageDlg(const QString& texto, TipoDialogo tipo, const QStringList& botoes, int botaoPadrao = 0) = 0;
    virtual void nShowMessage(const QString& texto) = 0;
    // A message with the icon of its kind (a refusal is an error, a warning a warning); by default as
    // nShowMessage.
    virtual void nShowMessageTipo(const QString& texto, TipoDialogo tipo) {
        (void)tipo;
        nShowMessage(texto);
    }
    // Asks for one value; false when cancelled. `valor` carries the initial value in and the answer out.
    virtual bool nInputQueryBox(const QString& dicionario, const QString& titulo, const QString& rotulo, const QString& dica,
                                QString& valor) = 0;
    // The scroll-box parameter dialog: the person fills the set's items; OK commits them (true),
    // Cancel leaves them as they were. Where nobody can fill them it counts as cancelled.
    virtual bool nDlgScrollBox(TnkxPowerParam& params, const QString& titulo) {
        (void)params;
        (void)titulo;
        return false;
    }
    // An OK/Cancel dialog over the rows of `dados`: the person edits the fields that are not read-only.
    // OK posts the pending edit and leaves `dados` on the row the person chose (true); Cancel drops
    // the edit. Where nobody can edit it counts as cancelled.
    virtual bool nDlgGrade(TnClientDataSet& dados, const QString& titulo, int largura, int altura) {
        (void)dados;
        (void)titulo;
        (void)largura;
        (void)altura;
        return false;
    }
};
