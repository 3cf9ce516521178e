import { useSearchParams } from 'react-router-dom';
import { GroomingPage } from './GroomingPage';

/** The grooming board at "/grooming"; `?appointment=<id>` selects a visit, `?groomer=<id>` sets the filter. */
export default function GroomingRoute() {
  const [searchParams] = useSearchParams();
  return <GroomingPage appointmentId={searchParams.get('appointment')} groomerId={searchParams.get('groomer')} />;
}
