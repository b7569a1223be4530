# tarn_bench(<file name without .cpp> DEPS <libraries>)
tarn_bench(syntax_bench DEPS tarn_syntax)
