#pragma once
// The form definition of a register or query data module: its data set's SQL, caption, key, order,
// paired module, menu declarations, form kind, and one definition per field.
#include "fields/Definicao.h"
#include "forms/FormModels.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// A menu entry the form definition declares (its DefAdic.Menus).
struct TnMenuDefinicao {
    QString caption;
    QString categoria;
    QString atalho;
    QString modulo;  // "nRuk", "nKol"
    int imagem = -1;
    int indice = 0;
    bool semMenu = false;
};

class TnFormDefinicao {
public:
    QString sql;  // "Select t_t.A, t_t.B from TABELA t_t ORDER BY t_t.A"
    QString tabela;  // the table the provider writes; taken from the SQL when empty
    QString caption;
    QString ordem;  // default order caption or fields
    QString cadCons;  // the paired module's component name ("nRukDCRUKBEM")
    QString verificaSelecao;  // "CodigoEmpresa"
    QString pacote;  // "Pb", "PbCfg"
    bool podeAlterarChave = true;
    bool onLine = true;  // each post applied at once
    bool logChanges = false;
    bool autoInsert = true;
    // A large table's rows read that many at a time as the screen scrolls (0: all at open); a detail
    // reads all of its master's rows. `pacoteChave`: the fields that make a row unique, else the key.
    int pacoteRegistros = 0;
    QString pacoteChave;
    TipoForm tipoForm = TipoForm::CadGrid;
    QList<TnMenuDefinicao> menus;
    // The inactive-row filter of TnFrmConGridInativo: status fields and the values that hide a row.
    QString camposStatusInativo;
    QString valoresInativos;

    // The definition of a field, created empty (or from a dictionary entry) the first time it is named.
    TnDefinicao& campo(const QString& nome, const QString& dicionario = {});
    const TnDefinicao* find(const QString& nome) const;
    const std::vector<std::unique_ptr<TnDefinicao>>& campos() const { return m_campos; }
    // The table named after FROM in the SQL, unless `tabela` says otherwise.
    QString tabelaGravacao() const;

private:
    std::vector<std::unique_ptr<TnDefinicao>> m_campos;  // stable addresses: fields keep pointers
};
