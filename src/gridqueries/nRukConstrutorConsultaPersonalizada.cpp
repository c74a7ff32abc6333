/*
 * Adds two joins to the list of the base builder, both starting from the fiscal documents: one
 * reaches the person through CODIGOPESSOA, the other the asset through CODIGOBEM.
 */
#include "gridqueries/nRukConstrutorConsultaPersonalizada.h"

#include "consulta/ConsultaPersonalizada.h"

namespace {

struct Ligacao {
    const char* esquerda;
    const char* direita;
    const char* camposEsquerda;
    const char* camposDireita;
};
const Ligacao kLigacoes[] = {
    {"TnRukDMRUKBEMDOCUMENTOFISCAL", "TnOrqDMPessoa", "CODIGOPESSOA", "CODIGOPESSOA"},
    {"TnRukDMRUKBEMDOCUMENTOFISCAL", "TnRukDMRUKBEM", "CODIGOBEM", "CODIGOBEM"},
};

}  // namespace

void TnRukConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(TnListaJoin& lista, TnTipoJoin tipo) {
    // The base builder runs first, so the two module links come after whatever it puts in the
    // list.
    TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(lista, tipo);
    const QString cadastro = QStringLiteral("Cadastro");
    for (const Ligacao& l : kLigacoes)
        lista.Add(Consulta()->FindDM(QString::fromLatin1(l.esquerda), cadastro), Consulta()->FindDM(QString::fromLatin1(l.direita), cadastro),
                  QString::fromLatin1(l.camposEsquerda), QString::fromLatin1(l.camposDireita));
}
