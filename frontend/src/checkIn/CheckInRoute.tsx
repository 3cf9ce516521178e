import { useSearchParams } from 'react-router-dom';
import { CheckInPage } from './CheckInPage';

/** Check-in at "/check-in"; `?appointment=<id>` shows that visit first. */
export default function CheckInRoute() {
  const [searchParams] = useSearchParams();
  return <CheckInPage appointmentId={searchParams.get('appointment')} />;
}
