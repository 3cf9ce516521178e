import { useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { SchedulePage } from './SchedulePage';

/**
 * The schedule at "/schedule". `?appointment=<id>` opens that visit;
 * `?action=new` opens the booking panel and `?panel=waitlist` the waitlist,
 * once, as the dashboard's links ask.
 */
export default function ScheduleRoute() {
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  const [initialDialog] = useState<'booking' | 'waitlist' | undefined>(() =>
    searchParams.get('action') === 'new' ? 'booking' : searchParams.get('panel') === 'waitlist' ? 'waitlist' : undefined,
  );
  return (
    <SchedulePage
      appointmentId={searchParams.get('appointment')}
      initialDialog={initialDialog}
      onCheckIn={(id) => navigate(`/check-in?appointment=${encodeURIComponent(id)}`)}
    />
  );
}
