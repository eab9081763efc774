/*
 * Calls swe_calc_ut for three bodies at one Julian day under three flag combinations and prints
 * the returned values.
 */
#include <swephexp.h>
#include <stdio.h>
int main(int c, char**v){ swe_set_ephe_path(v[1]); double x[6]; char e[256];
 int fl[]={2, 2|16|1024|512, 2|8|16}; 
 for(int i=0;i<3;i++){ int r1=swe_calc_ut(2451545,1,fl[i],x,e); int r2=swe_calc_ut(2451545,17,fl[i],x,e); int r3=swe_calc_ut(2451545,2,fl[i],x,e);
 printf("flags %d: moon %d ceres %d merc %d\n", fl[i], r1, r2, r3);} }
