// eco_workforce_seams.h -- what the workforce allocation's two files share:
// moving workers between the pool and a job, and the re-runs of the job
// caps and the forecast, which a test may replace to see every try.
#pragma once

class loc_eco;

// The two re-runs a try of the allocation makes.  A test installs its own
// to follow and steer the tries; null puts back eco_UpdateJobCaps and
// eco_RefreshForecast.
struct eco_WorkforceSeams {
    void (*updateJobCaps)(loc_eco* location);
    void (*refreshForecast)(loc_eco* location);
};
void eco_SetWorkforceSeams(const eco_WorkforceSeams* seams);

// n workers from the pool into the job (a negative n gives them back).
void eco_MoveWorkers(loc_eco* location, int job, int n);
// The forecast afresh.
void eco_RefreshForWorkforce(loc_eco* location);
// The job caps and then the forecast afresh.  Workers the worked land could
// not place, which the caps put among the idle, go back to the pool: the
// idle count is overwritten by the pool when the allocation ends.
void eco_RecomputeForWorkforce(loc_eco* location);
