#pragma once
// The common ground of the suite's registers: a menu action under "00 Suite" for this program's
// module, and the refusal of a taken key before the database refuses it.
#include "dm/DMClientDataSet.h"

#include <QStringList>

namespace Suite {
inline constexpr auto kCategoriaMenu = "00 Suite";
// One action for module 12 (when the set holds it) under "00 Suite".
TnAction* GerarAcaoSuite(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos, const QString& nomeClasse,
                         const QString& caption, int indice);
}  // namespace Suite

class TnSuiteDMCadastro : public TnDMClientDataSet {
    Q_OBJECT
public:
    int PegarTipoObjeto() override { return 1; }
    void GerarPrincAction(TnActionList& acoes, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Inherited checks, then the key must be free (a new row, or an edit that changed the key).
    void ValidarDado() override;

protected:
    TnSuiteDMCadastro(QObject* owner, QString captionMenu, int indiceMenu, QString mensagemChaveRepetida);
    // Whether another row of the table holds these values of `campos`; the current row, when it is
    // stored already, does not count.
    bool ExisteOutro(const QStringList& campos);
    // The company code of the current row, 0 when empty.
    int EmpresaAtual() const;

private:
    QString m_captionMenu;
    int m_indiceMenu;
    QString m_mensagemChave;  // "%1" takes the last key value
};

// A look-up over a suite table: no writes, searchable by its key through the key index.
class TnSuiteDCConsulta : public TnDMClientDataSet {
    Q_OBJECT
public:
    int PegarTipoObjeto() override { return 2; }
    void ConfigurarTabela(QObject* sender) override;
    // Opens the data set when it is not open yet.
    void AbrirSeFechado();
    // Positions on the row of the key values, in the order of ChavePrimaria.
    bool Localizar(const QVariantList& chave);

protected:
    using TnDMClientDataSet::TnDMClientDataSet;
};
