import { useLocation, useNavigate, useParams, useSearchParams } from 'react-router-dom';
import { ClientsPage } from './ClientsPage';

/** The client book at "/clients" and "/clients/:clientId"; `?action=new` opens the create drawer. */
export default function ClientsRoute() {
  const { clientId } = useParams();
  const location = useLocation();
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  return (
    <ClientsPage
      routeClientId={clientId}
      routeKey={location.key}
      startWithNewClient={searchParams.get('action') === 'new'}
      onOpenPet={(petId) => navigate(`/pets/${encodeURIComponent(petId)}`)}
    />
  );
}
