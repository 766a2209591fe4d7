A0
A1Skolen på Bakken
B30508
F0DA
F0MA
R0HAL
R0R1
L0AB   "Søren Ærø"
L0CDE
K07a
K07b
U0
U1   7a   AB   DA   
PL102R1   
U0
U1   7a   AB   DA   
PL103R1   
U0
U1   7a   AB   MA   
U1   7b   CDE  MA   
PL301R1   
PL301HAL  
U0
U1   7a   CDE  MA   
U1   7b   CDE  MA   
PL000HAL  
PL000HAL  
U0
U1   7b        DA   
PL508     
U0
U0
Dateiende
