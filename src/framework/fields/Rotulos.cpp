/*
 * Finds a readable caption for a column or parameter name. The name is normalised to a trimmed
 * upper-case key, looked up first in the dictionary and then in a fixed table built on first use.
 * Several names can lead to one caption, and a name found in neither place gives an empty text,
 * leaving the choice of a fallback to the caller.
 */
#include "fields/Rotulos.h"

#include "fields/Dicionario.h"

#include <QHash>
#include <initializer_list>

namespace {

const QHash<QString, QString>& tabela() {
    // The lambda runs once, on the first call; after that the table is only read, so sharing it by
    // reference needs no lock.
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        // Keys must be written in plain upper case, because DoNome upper-cases the name before
        // searching. Captions go through fromUtf8 since they carry accents. Repeating a key
        // replaces its earlier caption.
        const auto por = [&h](std::initializer_list<const char*> nomes, const char* rotulo) {
            for (const char* n : nomes)
                h.insert(QString::fromLatin1(n), QString::fromUtf8(rotulo));
        };
        por({"EMPRESA", "CODIGOEMPRESA", "CODEMPRESA"}, "Empresa");
        por({"ESTAB", "CODIGOESTAB", "CODESTAB", "ESTABELECIMENTO"}, "Estabelecimento");
        por({"CODIGOESTABAGLUTINACAO"}, "Estabelecimento da Aglutinação");
        por({"CODIGOFILIAL", "FILIAL"}, "Filial");
        por({"BEM", "CODIGOBEM", "CODBEM"}, "Bem");
        por({"NUMEROBEM"}, "Número Bem");
        por({"ADICAO"}, "Adição");
        por({"NUMEROBEMORIGEM"}, "Número Bem Origem");
        por({"ADICAOORIGEM"}, "Adição Origem");
        por({"ARQUIVO", "NOMEARQUIVO"}, "Arquivo");
        por({"DIRETORIO", "PASTA"}, "Diretório");
        por({"CONTACTB", "CONTACONTABIL", "CODIGOCONTACTB"}, "Conta Contábil");
        por({"CENTROCUSTO", "CODIGOCENTROCUSTO"}, "Centro de Custo");
        por({"LOCALFISICO", "CODIGOLOCALFISICO"}, "Local Físico");
        por({"TIPOLOCALFISICO"}, "Tipo");
        por({"GRUPO", "CODIGOGRUPO"}, "Grupo");
        por({"CODIGODETALHE"}, "Código");
        por({"TIPODETALHE"}, "Tipo");
        por({"VALORES"}, "Valores");
        por({"DATA"}, "Data");
        por({"DATAINICIAL", "DATAINI", "DTINICIAL"}, "Data Inicial");
        por({"DATAFINAL", "DATAFIM", "DTFINAL"}, "Data Final");
        por({"DATAINICIALCRED"}, "Data Inicial Crédito");
        por({"DATAFINALCRED"}, "Data Final Crédito");
        por({"DATABASE"}, "Data Base");
        por({"DATABAIXA"}, "Data Baixa");
        por({"DATATRANSF"}, "Data Transferência");
        por({"DATAOPERACAO"}, "Data Operação");
        por({"DATAHORAUSUARIO"}, "Data/Hora Usuário");
        por({"CODIGOUSUARIO"}, "Usuário");
        por({"COMPETENCIA"}, "Competência");
        por({"PERIODO"}, "Período");
        por({"PARCELA"}, "Parcela");
        por({"VALOR"}, "Valor");
        por({"VALOROPERACAO"}, "Valor Operação");
        por({"QUOTAMENSAL"}, "Base Cálculo");
        por({"VALORPIS"}, "Valor PIS");
        por({"VALORCOFINS"}, "Valor COFINS");
        por({"QUANTIDADE"}, "Quantidade");
        // Both spellings are keys, so either one finds the caption.
        por({"DESCRICAO", "DESCRISAO"}, "Descrição");
        por({"HISTORICO"}, "Histórico");
        por({"SUMARIABAIXA"}, "Sumária");
        por({"PARAMTABELA"}, "Tabela");
        por({"TIPOENCARGO"}, "Tipo de Encargo");
        por({"CODIGOCONTROLEOPERACAO"}, "Operação");
        por({"CODIGOCONTROLEBAIXA"}, "Baixa");
        por({"CODIGOCONTROLETRANSF"}, "Transferência");
        por({"CODIGOVALORADICIONAL"}, "Valor Adicional");
        por({"CODIGOPATRIMONIOOBJ"}, "Item");
        por({"CODIGOPATRIMONIOOBJCTB"}, "Item Contábil");
        por({"LISTARSOMENTESALDOS"}, "Listar Somente Saldos");
        por({"TEVEALTERACAO"}, "Teve Alteração");
        return h;
    }();
    return t;
}

}  // namespace

namespace nRotulos {

QString DoNome(const QString& nome) {
    // Only outer blanks and case are normalised: " contaCtb " becomes CONTACTB, a key of the
    // table, while pContaCtb becomes PCONTACTB, which is not.
    const QString chave = nome.trimmed().toUpper();
    if (chave.isEmpty())
        return {};
    // A dictionary entry with a blank label does not hide the table's caption.
    if (const auto d = TnDicionario::Entrada(chave); d && !d->label.trimmed().isEmpty())
        return d->label;
    return tabela().value(chave);
}

}  // namespace nRotulos
